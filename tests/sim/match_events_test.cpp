/*
 * Checks the generators that turn a minute window into shots, bookings and injuries. The strictest
 * tests give two generators one seed, let the engine use one, and repeat its draws by hand on the
 * other; events and final generator state must then agree, so an added, dropped or reordered draw
 * fails even if the events look plausible. Others count the steps taken, or run thousands of
 * matches and compare the rates. The split-match tests feed the events of earlier windows through
 * incidents_shown into the next call, which is how the limits for a whole match hold across
 * windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "match_fixtures.h"
#include "rng_support.h"
#include "sim/commentary.h"
#include "sim/match_engine.h"
#include "sim/match_events.h"

namespace veldmark {
namespace {

using testing::side_of;
using testing::standard_side;
using testing::steps_between;

TEST(PlayerLabel, CodeHashAndId) {
  // The label is the position code, a space and # with the player id. The save replay further down
  // relies on this form when it spells out "GK #101".
  EXPECT_EQ(player_label(testing::side_player(318, Position::WideAttacker)), "WA #318");
  EXPECT_EQ(player_label(testing::side_player(1, Position::Goalkeeper)), "GK #1");
}

// The per-shot draws replayed one by one in their documented order: minute,
// shooter, on target, goal or near miss, commentary.
TEST(GenerateChances, DrawOrderPerShot) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  const TeamProfile attacking = team_profile(home);
  const TeamProfile defending = team_profile(away);
  // The attack rating moves the chance of a shot being on target: 60 gives 0.06 + 0.42 = 0.48.
  // Ratings from 0 to 100 stay between 0.42 and 0.52, so the limits 0.3 and 0.6 only act on values
  // outside that range.
  const double on_target = std::min(0.6, std::max(0.3, attacking.attack / 100 * 0.1 + 0.42));
  const double conversion = 0.4;

  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    GameRng rng{seed};
    // Both generators start from the same seed, so they hand out the same numbers only while the
    // loop below asks for them in the engine's order.
    GameRng replay{seed};
    std::vector<EngineEvent> events;
    SideTallies tallies;
    generate_chances(rng, attacking, defending, true, 15, conversion, 20, 70, events, tallies);

    std::vector<EngineEvent> expected;
    SideTallies counted;
    // One slot for each player of the eleven, zeros included. The vectors are compared whole at
    // the end, so the sizes must agree even for a seed without a goal.
    counted.scorer_goals.resize(attacking.eleven.size());
    for (int shot = 0; shot < 15; ++shot) {
      // The window 20 to 70 includes both ends: below(51) gives 0 to 50, hence minutes 20 to 70.
      const auto minute = static_cast<std::uint8_t>(20 + replay.below(51));
      ++counted.shots;
      // The shooters list holds indexes into the eleven, so k is a place in the eleven. The same k
      // later picks the slot in scorer_goals; using the drawn number itself would credit the wrong
      // player.
      const std::size_t k = attacking.shooters[replay.below(attacking.shooters.size())];
      const SidePlayer& shooter = *attacking.eleven[k];
      const std::string label = player_label(shooter);
      if (replay.real() < on_target) {
        ++counted.on_target;
        // The second real is drawn on either path, here against the conversion and in the other
        // branch against 0.3. A shot therefore takes two reals whatever becomes of it.
        if (replay.real() < conversion) {
          ++counted.goals;
          ++counted.scorer_goals[k];
          // The commentary draws from the generator too, so it has to come after the real that
          // decided the goal. Moving it earlier would shift every later draw.
          expected.push_back({minute, 10, shooter.player_id, MatchEventKind::Goal,
                              goal_commentary(replay, label, minute), true});
        } else {
          ++counted.saves;
          // A save belongs to the defending team, 20, and carries no player id; the keeper appears
          // only in the text. He is #101 because standard_side gives its first id to the
          // goalkeeper. The home flag still follows the attacking side, so it stays true here.
          expected.push_back({minute, 20, std::nullopt, MatchEventKind::Save,
                              save_commentary(replay, "GK #101", minute), true});
        }
      } else if (replay.real() < 0.3) {
        // Three in ten shots off target become a near miss. The rest leave no event and draw no
        // commentary, though they still count as shots.
        expected.push_back({minute, 10, shooter.player_id, MatchEventKind::Chance,
                            chance_commentary(replay, label, minute), true});
      }
    }

    // An assertion that ends the test, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(events.size(), expected.size()) << seed;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].minute, expected[i].minute);
      EXPECT_EQ(events[i].team, expected[i].team);
      EXPECT_EQ(events[i].player, expected[i].player);
      EXPECT_EQ(events[i].kind, expected[i].kind);
      EXPECT_EQ(events[i].text, expected[i].text);
      EXPECT_TRUE(events[i].home);
    }
    EXPECT_EQ(tallies.shots, counted.shots);
    EXPECT_EQ(tallies.on_target, counted.on_target);
    EXPECT_EQ(tallies.saves, counted.saves);
    EXPECT_EQ(tallies.goals, counted.goals);
    EXPECT_EQ(tallies.scorer_goals, counted.scorer_goals);
    // Equal states show that the engine also made no extra draw after the last event, which the
    // events alone could not reveal.
    EXPECT_EQ(rng.state, replay.state);
  }
}

// Steps per shot: minute (window longer than a minute) + shooter (when there
// are shooters) + two reals + one per event.
TEST(GenerateChances, StepsPerShot) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide keeper_only = side_of("Keeper", 30, {Position::Goalkeeper}, 200);
  const MatchSide away = standard_side("Away", 20, 101);
  struct Case {
    const MatchSide* attacking;
    std::uint8_t first;
    std::uint8_t last;
    // Steps one shot takes before any commentary. For 40 shots at 4 steps that makes 160, plus one
    // for each event produced.
    std::uint64_t fixed_steps;
  };
  const Case cases[] = {
      {&home, 1, 90, 4},
      {&home, 30, 30, 3},        // one-minute window: no minute draw
      {&home, 60, 30, 3},        // last before first: no minute draw either
      {&keeper_only, 1, 90, 3},  // no shooters: no shooter draw
      {&keeper_only, 5, 5, 2},
  };
  const TeamProfile defending = team_profile(away);
  for (const Case& c : cases) {
    const TeamProfile attacking = team_profile(*c.attacking);
    GameRng rng{77};
    // A copy taken before the call; steps_between needs the starting state to count from.
    const GameRng before = rng;
    std::vector<EngineEvent> events;
    SideTallies tallies;
    generate_chances(rng, attacking, defending, false, 40, 0.5, c.first, c.last, events, tallies);
    // The braces turn the minute into an int, since a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(steps_between(before, rng), 40 * c.fixed_steps + events.size()) << int{c.first};
    EXPECT_EQ(tallies.shots, 40U);
    for (const EngineEvent& event : events) {
      EXPECT_FALSE(event.home);
      if (c.last <= c.first) {
        // With no minute draw the shot falls in the first minute, also when the window ends before
        // it starts: 60 to 30 gives only minute 60.
        EXPECT_EQ(event.minute, c.first);
      } else {
        EXPECT_GE(event.minute, c.first);
        EXPECT_LE(event.minute, c.last);
      }
    }
  }
}

TEST(GenerateChances, NoShotsNoDrawsNoEvents) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  GameRng rng{5};
  std::vector<EngineEvent> events;
  SideTallies tallies;
  generate_chances(rng, profile, profile, true, 0, 0.5, 1, 90, events, tallies);
  // The state still equals the seed, so zero shots cost no draws at all.
  EXPECT_EQ(rng.state, 5U);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tallies.shots, 0U);
  EXPECT_EQ(tallies.goals, 0U);
}

TEST(GenerateChances, WithoutShootersTheForwardShootsForNobody) {
  const MatchSide keeper_only = side_of("Keeper", 30, {Position::Goalkeeper}, 200);
  // The defending side has no players either, so the profile and the generator must cope with an
  // empty eleven.
  const MatchSide empty{"Empty", 40, testing::flat_tactics(), {}};
  const TeamProfile attacking = team_profile(keeper_only);
  const TeamProfile defending = team_profile(empty);
  GameRng rng{3};
  std::vector<EngineEvent> events;
  SideTallies tallies;
  // Conversion above 1 is used as 1: every shot on target is a goal.
  generate_chances(rng, attacking, defending, true, 200, 2.0, 1, 90, events, tallies);
  EXPECT_GT(tallies.goals, 0U);
  EXPECT_EQ(tallies.saves, 0U);
  EXPECT_EQ(tallies.goals, tallies.on_target);
  // One slot for the lone goalkeeper, still at zero although goals were scored. Without a shooter
  // the goals count for the team but are credited to nobody, so the slots need not add up to the
  // team's goals.
  EXPECT_EQ(tallies.scorer_goals, std::vector<std::uint32_t>{0});
  bool near_miss = false;
  for (const EngineEvent& event : events) {
    EXPECT_NE(event.kind, MatchEventKind::Save);
    EXPECT_EQ(event.player, std::nullopt);
    EXPECT_EQ(event.team, 30U);
    EXPECT_NE(event.text.find("The forward"), std::string::npos) << event.text;
    near_miss = near_miss || event.kind == MatchEventKind::Chance;
  }
  // Makes sure the loop met near misses as well as goals; otherwise the checks on player and text
  // would say nothing about that kind.
  EXPECT_TRUE(near_miss);
}

TEST(GenerateChances, GoalCountSaturatesInsteadOfWrapping) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  GameRng rng{6};
  std::vector<EngineEvent> events;
  SideTallies tallies;
  generate_chances(rng, profile, profile, true, 2000, 1.0, 1, 90, events, tallies);
  // Conversion 1 makes each shot on target a goal, so more than 600 of them push the team's count
  // far beyond 255.
  EXPECT_GT(tallies.on_target, 600U);
  EXPECT_EQ(tallies.goals, 255U);
  // Summed in 32 bits, because the scorers' counts together pass the 255 at which the team's count
  // stops.
  std::uint32_t credited = 0;
  for (const std::uint32_t goals : tallies.scorer_goals) {
    credited += goals;
  }
  EXPECT_EQ(credited, tallies.on_target);  // every scorer keeps his own count
}

TEST(GenerateChances, SavesNameTheDefendingKeeperAndTeam) {
  const MatchSide home = standard_side("Home", 10, 1);
  // Without a goalkeeper in the defending side, the save text falls back to "The keeper" instead
  // of a label such as "GK #101".
  const MatchSide no_keeper = side_of("Outfield", 50, {Position::CentralDefender, Position::CentralForward}, 300);
  const TeamProfile attacking = team_profile(home);
  const TeamProfile defending = team_profile(no_keeper);
  GameRng rng{8};
  std::vector<EngineEvent> events;
  SideTallies tallies;
  // Conversion below 0 is used as 0: every shot on target is saved.
  generate_chances(rng, attacking, defending, true, 100, -1.0, 1, 90, events, tallies);
  EXPECT_EQ(tallies.goals, 0U);
  EXPECT_EQ(tallies.saves, tallies.on_target);
  EXPECT_GT(tallies.saves, 0U);
  for (const EngineEvent& event : events) {
    // Shots off target can still produce near misses for the attacking team, so only the saves are
    // held to the defending team's id.
    if (event.kind == MatchEventKind::Save) {
      EXPECT_EQ(event.team, 50U);
      EXPECT_EQ(event.player, std::nullopt);
      EXPECT_NE(event.text.find("The keeper"), std::string::npos) << event.text;
    }
  }
}

// Each window replayed draw by draw over many seeds. A window draws a booking
// with 0.85 times its share of minutes 10 to 90, and an injury with 0.14 times
// its share of minutes 15 to 88; each incident falls in those of its minutes
// that the window holds.
TEST(GenerateBookingsInjuries, DrawOrderAndMinuteWindows) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  // The lo and hi columns are the minutes of the window in which each incident can fall. A hi
  // below its lo marks an empty range, as in 15 to 14.
  struct Case {
    std::uint8_t first;
    std::uint8_t last;
    int booking_lo;
    int booking_hi;
    int injury_lo;
    int injury_hi;
  };
  const Case cases[] = {
      {1, 90, 10, 90, 15, 88},     // a whole match: 0.85 and 0.14
      {0, 255, 10, 90, 15, 88},
      {1, 5, 10, 9, 15, 14},       // before minute 10: neither
      {9, 9, 10, 9, 15, 14},
      {10, 10, 10, 10, 15, 14},    // bookings, but too early for an injury
      {12, 14, 12, 14, 15, 14},
      {12, 16, 12, 16, 15, 16},
      {30, 30, 30, 30, 30, 30},    // one minute
      {60, 20, 60, 60, 60, 60},    // ends before it starts: its first minute
      {20, 60, 20, 60, 20, 60},
      {86, 90, 86, 90, 86, 88},
      {89, 90, 89, 90, 89, 88},    // past the injuries' minutes
      {100, 120, 100, 90, 100, 88},  // after the match: neither
  };
  for (const Case& c : cases) {
    // Both ends count, and an empty range gives 0 instead of a negative share. For the window 12
    // to 16, bookings have 5 of 81 minutes, a chance of 0.85 × 5 / 81 or about 0.052; injuries
    // have 2 of 74, about 0.0038.
    const auto share = [](int lo, int hi, double minutes) { return std::max(0, hi - lo + 1) / minutes; };
    const double booking_chance = 0.85 * share(c.booking_lo, c.booking_hi, 81);
    const double injury_chance = 0.14 * share(c.injury_lo, c.injury_hi, 74);
    int bookings_kept = 0;
    int injuries_kept = 0;
    // The rarest case needs this many seeds: an injury in a single minute has a chance of 0.14 /
    // 74, about 0.0019, so 4000 seeds bring only seven or eight.
    for (std::uint64_t seed = 0; seed < 4000; ++seed) {
      GameRng rng{seed};
      GameRng replay{seed};
      std::vector<EngineEvent> events;
      generate_bookings_injuries(rng, profile, true, c.first, c.last, events);

      std::vector<EngineEvent> expected;
      // Draws the player first, then the minute, then the commentary. The function is passed in
      // because bookings and injuries differ only in their texts and minute ranges.
      const auto add = [&](MatchEventKind kind, int lo, int hi, auto commentary) {
        const SidePlayer& player = *profile.eleven[replay.below(profile.eleven.size())];
        // A range of one minute skips the draw and uses lo. Drawing there anyway would leave the
        // replay one step ahead of the engine.
        const auto m = static_cast<std::uint8_t>(hi > lo ? lo + static_cast<int>(replay.below(hi - lo + 1)) : lo);
        expected.push_back({m, 10, player.player_id, kind, commentary(replay, player_label(player), m), true});
      };
      // This real is drawn even when the chance is 0, where the comparison simply fails. The
      // injury's real follows only after all draws of the bookings.
      if (replay.real() < booking_chance) {
        // One, two or three bookings, each as likely. Every one draws its own player, so the same
        // player can be booked more than once.
        const std::uint64_t bookings = 1 + replay.below(3);
        for (std::uint64_t i = 0; i < bookings; ++i) {
          add(MatchEventKind::Booking, c.booking_lo, c.booking_hi, booking_commentary);
        }
      }
      if (replay.real() < injury_chance) {
        add(MatchEventKind::Injury, c.injury_lo, c.injury_hi, injury_commentary);
      }

      ASSERT_EQ(events_in_window(events), events_in_window(expected))
          << int{c.first} << "-" << int{c.last} << ", seed " << seed;
      ASSERT_EQ(rng.state, replay.state) << int{c.first} << "-" << int{c.last} << ", seed " << seed;
      for (const EngineEvent& event : events) {
        const bool booking = event.kind == MatchEventKind::Booking;
        EXPECT_TRUE(event.home);
        EXPECT_GE(event.minute, booking ? c.booking_lo : c.injury_lo);
        EXPECT_LE(event.minute, booking ? c.booking_hi : c.injury_hi);
        // The parentheses choose which counter is incremented, so one statement serves both kinds.
        ++(booking ? bookings_kept : injuries_kept);
      }
    }
    // The replay met the incidents wherever the window could hold them.
    EXPECT_EQ(bookings_kept > 0, booking_chance > 0) << int{c.first} << "-" << int{c.last};
    EXPECT_EQ(injuries_kept > 0, injury_chance > 0) << int{c.first} << "-" << int{c.last};
  }
}

// A window that holds none of the minutes bookings and injuries fall in
// still draws its two reals, and keeps nothing.
TEST(GenerateBookingsInjuries, AWindowOutsideTheirMinutesDrawsTwoRealsAndKeepsNothing) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  // The pair 9 to 2 ends before it starts and so stands for minute 9 alone, one minute short of
  // the first booking.
  const std::pair<std::uint8_t, std::uint8_t> windows[] = {{1, 9}, {5, 5}, {9, 2}, {91, 120}};
  for (const auto& [first, last] : windows) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
      GameRng rng{seed};
      const GameRng before = rng;
      std::vector<EngineEvent> events;
      generate_bookings_injuries(rng, profile, false, first, last, events);
      EXPECT_TRUE(events.empty()) << int{first} << "-" << int{last};
      EXPECT_EQ(steps_between(before, rng), 2U) << int{first} << "-" << int{last};
    }
  }
}

TEST(GenerateBookingsInjuries, EmptySideDrawsNothing) {
  const MatchSide empty{"Empty", 40, testing::flat_tactics(), {}};
  const TeamProfile profile = team_profile(empty);
  GameRng rng{11};
  std::vector<EngineEvent> events;
  generate_bookings_injuries(rng, profile, true, 1, 90, events);
  EXPECT_TRUE(events.empty());
  // Unlike a window outside the incident minutes, which still costs two reals, a side without
  // players leaves the generator untouched.
  EXPECT_EQ(rng.state, 11U);
}

TEST(GenerateBookingsInjuries, AWholeMatchBooksAndInjuresAtTheMatchRates) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  // One generator runs through all matches, so they differ from each other while the whole run
  // stays repeatable.
  GameRng rng{2};
  int booked = 0;
  int injured = 0;
  constexpr int matches = 20000;
  for (int i = 0; i < matches; ++i) {
    std::vector<EngineEvent> events;
    generate_bookings_injuries(rng, profile, true, 1, 90, events);
    // Bookings are added before the injury, so the first event tells whether the side was booked
    // and the last whether someone was hurt. Each match starts with an empty list, or events of
    // earlier matches would be counted again.
    booked += !events.empty() && events.front().kind == MatchEventKind::Booking ? 1 : 0;
    injured += !events.empty() && events.back().kind == MatchEventKind::Injury ? 1 : 0;
  }
  // The standard error over 20000 matches is about 0.0025, so the tolerance of 0.02 leaves ample
  // room for chance.
  EXPECT_NEAR(booked / double{matches}, 0.85, 0.02);
  EXPECT_NEAR(injured / double{matches}, 0.14, 0.02);
}

// A window of every minute that bookings and injuries fall in, of a match
// that has shown none, is the match played at once, draw for draw.
TEST(GenerateWindowBookingsInjuries, AWholeMatchDrawsAsTheMatchPlayedAtOnce) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  // Each window contains minutes 10 to 90 in full, and with them the injury minutes 15 to 88. A
  // shorter one would not have to match draw for draw.
  const std::pair<std::uint8_t, std::uint8_t> windows[] = {{1, 90}, {0, 255}, {10, 90}, {5, 120}};
  for (const auto& [first, last] : windows) {
    for (std::uint64_t seed = 0; seed < 500; ++seed) {
      GameRng rng{seed};
      GameRng at_once{seed};
      std::vector<EngineEvent> events;
      std::vector<EngineEvent> expected;
      // The empty braces stand for a side that has shown no bookings and no injury yet.
      generate_window_bookings_injuries(rng, profile, true, first, last, {}, events);
      generate_bookings_injuries(at_once, profile, true, first, last, expected);
      ASSERT_EQ(events_in_window(events), events_in_window(expected)) << int{first} << "-" << int{last};
      ASSERT_EQ(rng.state, at_once.state) << int{first} << "-" << int{last};
    }
  }
}

// However a match is split into windows, each following on from what the
// earlier ones showed, a side gets none, one, two or three bookings and an
// injury as often as in the match played at once (0.15, then 0.85 shared
// evenly; 0.14), never more, and its bookings fall evenly over minutes 10 to
// 90 (36 of those 81 minutes are in the first half).
TEST(GenerateWindowBookingsInjuries, SplitMatchesBookAndHurtAsAMatchPlayedAtOnce) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  const std::vector<int> every_minute = [] {
    std::vector<int> ends(90);
    std::iota(ends.begin(), ends.end(), 1);
    return ends;
  }();
  // Each list holds the last minutes of its windows, and each window starts a minute after the
  // previous end: 60, 90 means 1 to 60 and 61 to 90. The lists must rise and finish at 90, or part
  // of the match would go unplayed.
  const std::vector<int> splits[] = {
      every_minute,
      {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60, 63, 66, 69, 72, 75, 78, 81,
       84, 87, 90},
      {7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 90},
      {9, 10, 11, 45, 46, 80, 89, 90},
      {60, 90},
  };
  constexpr int matches = 10000;
  for (const std::vector<int>& ends : splits) {
    std::array<int, 5> sides_by_bookings{};  // 0, 1, 2, 3 and more than 3
    int injuries = 0;
    int hurt_twice = 0;
    int bookings = 0;
    int first_half_bookings = 0;
    // The splits have 90, 30, 13, 8 and 2 windows, so each gets its own fixed seed.
    GameRng rng{static_cast<std::uint64_t>(ends.size())};
    for (int match = 0; match < matches; ++match) {
      // Collects the events of this match across its windows. It must start empty for each match
      // and grow after each window, since the next call learns from it what the side has already
      // had.
      std::vector<MatchEvent> shown;
      int first = 1;
      for (const int last : ends) {
        std::vector<EngineEvent> window;
        generate_window_bookings_injuries(rng, profile, true, static_cast<std::uint8_t>(first),
                                          static_cast<std::uint8_t>(last), incidents_shown(shown, 10), window);
        for (const MatchEvent& event : events_in_window(window)) {
          ASSERT_GE(event.minute, first);
          ASSERT_LE(event.minute, last);
          shown.push_back(event);
        }
        first = last + 1;
      }
      const IncidentsShown side = incidents_shown(shown, 10);
      // Counts above three share the last slot, which keeps the index inside the array and lets
      // one check below prove that slot empty.
      ++sides_by_bookings[std::min<std::uint32_t>(side.bookings, 4)];
      // The injury in IncidentsShown is only a yes or no, so a second injury would go unnoticed
      // there; the events themselves are counted instead.
      const auto hurt = std::ranges::count(shown, MatchEventKind::Injury, &MatchEvent::kind);
      injuries += hurt > 0 ? 1 : 0;
      hurt_twice += hurt > 1 ? 1 : 0;
      for (const MatchEvent& event : shown) {
        if (event.kind == MatchEventKind::Booking) {
          ++bookings;
          first_half_bookings += event.minute <= 45 ? 1 : 0;
        }
      }
    }
    const std::string split = std::to_string(ends.size()) + " windows";
    EXPECT_NEAR(sides_by_bookings[0] / double{matches}, 0.15, 0.015) << split;
    for (int count = 1; count <= 3; ++count) {
      // Each count takes a third of 0.85, about 0.283. The standard error over 10000 matches is
      // about 0.0045, so 0.015 is a little over three of them.
      EXPECT_NEAR(sides_by_bookings[count] / double{matches}, 0.85 / 3, 0.015) << split << ", " << count;
    }
    EXPECT_EQ(sides_by_bookings[4], 0) << split;
    EXPECT_NEAR(injuries / double{matches}, 0.14, 0.015) << split;
    EXPECT_EQ(hurt_twice, 0) << split;
    // Divided by the bookings and not by the matches, as this is about where the bookings fall.
    // Minutes 10 to 45 give 36 / 81, about 0.444.
    EXPECT_NEAR(first_half_bookings / double(bookings), 36.0 / 81, 0.015) << split;
  }
}

// A side already booked three times and hurt gets nothing more, but its
// window still draws its two reals.
TEST(GenerateWindowBookingsInjuries, NothingAfterTheMostAMatchGives) {
  const MatchSide home = standard_side("Home", 10, 1);
  const TeamProfile profile = team_profile(home);
  const std::pair<std::uint8_t, std::uint8_t> windows[] = {{50, 90}, {11, 11}, {16, 60}};
  for (const auto& [first, last] : windows) {
    // Seven bookings are more than the generator itself gives a side; such a count must act like
    // three and not open room for further ones.
    for (const IncidentsShown shown : {IncidentsShown{3, true}, IncidentsShown{7, true}}) {
      for (std::uint64_t seed = 0; seed < 500; ++seed) {
        GameRng rng{seed};
        const GameRng before = rng;
        std::vector<EngineEvent> events;
        generate_window_bookings_injuries(rng, profile, false, first, last, shown, events);
        EXPECT_TRUE(events.empty()) << int{first} << "-" << int{last};
        EXPECT_EQ(steps_between(before, rng), 2U) << int{first} << "-" << int{last};
      }
    }
  }
}

TEST(IncidentsShown, CountsTheTeamsBookingsAndInjury) {
  // Team 10 has two bookings, both of player 3, so repeats count; its red card and the kick-off
  // line do not. Team 20 has one booking and the injury, and team 30 has no events at all.
  const std::vector<MatchEvent> events = {
      {0, 10, std::nullopt, MatchEventKind::Commentary, "kick-off"},
      {12, 10, 3, MatchEventKind::Booking, "booked"},
      {20, 20, 104, MatchEventKind::Booking, "the other side booked"},
      {30, 10, 3, MatchEventKind::Booking, "booked again"},
      {30, 10, 3, MatchEventKind::RedCard, "sent off"},
      {40, 20, 101, MatchEventKind::Injury, "the other side hurt"},
  };
  EXPECT_EQ(incidents_shown(events, 10).bookings, 2U);
  EXPECT_FALSE(incidents_shown(events, 10).injury);
  EXPECT_EQ(incidents_shown(events, 20).bookings, 1U);
  EXPECT_TRUE(incidents_shown(events, 20).injury);
  EXPECT_EQ(incidents_shown(events, 30).bookings, 0U);
}

}  // namespace
}  // namespace veldmark
