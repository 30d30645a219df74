/*
 * Checks the match engine from the bottom up: the profile of a side, the outlook computed from two
 * profiles, the player ratings, and then whole matches and windows of minutes. The central method
 * is a replay: the test starts a second generator from the same seed, calls the chance and booking
 * generators itself in the expected order, and compares events, score and final state. Adding,
 * dropping or reordering a draw in the engine therefore breaks these tests. Claims about rare
 * timings run over many seeds and some also require that the case turned up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "match_fixtures.h"
#include "rng_support.h"
#include "sim/match_engine.h"
#include "sim/match_rating.h"

namespace veldmark {
namespace {

using testing::flat_tactics;
using testing::side_of;
using testing::side_player;
using testing::standard_side;
using testing::steps_between;

// A side without players, for the paths where the engine has to fall back on default lines and has
// nobody to name.
const MatchSide empty_side{"Nobody", 99, flat_tactics(), {}};

// ---- team profile ----

TEST(TeamProfile, StandardSideLinesAndShooters) {
  const MatchSide side = standard_side("Home", 10, 1);
  const TeamProfile p = team_profile(side);
  EXPECT_EQ(p.eleven.size(), 11U);
  EXPECT_EQ(p.squad_factor, 1.0);
  EXPECT_DOUBLE_EQ(p.keeper, 60);
  EXPECT_DOUBLE_EQ(p.defence, 60);
  EXPECT_DOUBLE_EQ(p.midfield, 60);
  EXPECT_DOUBLE_EQ(p.attack, 60);
  EXPECT_EQ(p.keeper_label, "GK #1");
  // These are indexes into the eleven, not player ids; scorer_goals uses the same index, so the
  // order of the eleven must not change after the profile is built.
  EXPECT_EQ(p.shooters, (std::vector<std::size_t>{8, 9, 10}));
  // The profile points at the caller's side instead of copying it, so the side has to outlive the
  // profile.
  EXPECT_EQ(p.side, &side);
}

TEST(TeamProfile, ElevenIsBestOverallThenLowerId) {
  MatchSide side{"Twelve", 1, flat_tactics(), {}};
  // Twelve players: overalls 70, 60 × 11 with ids in scrambled order.
  side.players.push_back(side_player(50, Position::CentralMidfielder, 60));
  side.players.push_back(side_player(3, Position::CentralForward, 70));
  for (std::uint64_t id : {9, 2, 12, 7, 5, 11, 4, 8, 6, 10}) {
    side.players.push_back(side_player(id, Position::CentralDefender, 60));
  }
  const TeamProfile p = team_profile(side);
  std::vector<std::uint64_t> ids;
  // The ids are compared in order, not as a set, because ratings and scorers are looked up by
  // place in the eleven.
  for (const SidePlayer* player : p.eleven) {
    ids.push_back(player->player_id);
  }
  // The highest id of the 60s, 50, is dropped.
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(TeamProfile, EmptySideTakesDefaultLines) {
  const TeamProfile p = team_profile(empty_side);
  EXPECT_TRUE(p.eleven.empty());
  EXPECT_EQ(p.squad_factor, 0.3);
  EXPECT_EQ(p.keeper, 35);
  EXPECT_EQ(p.defence, 30);
  EXPECT_EQ(p.midfield, 30);
  EXPECT_EQ(p.attack, 30);
  EXPECT_EQ(p.keeper_label, "The keeper");
  EXPECT_TRUE(p.shooters.empty());
}

TEST(TeamProfile, EffectiveRatingUsesConditionAndPositionRating) {
  MatchSide side{"One", 1, flat_tactics(), {}};
  // condition 50: factor 0.75; overall 80 and attributes 40: 60 → 45.
  side.players.push_back(side_player(1, Position::CentralForward, 80, 50, 40));
  const TeamProfile p = team_profile(side);
  // The line stays at 45 while the squad factor is 0.3, so the factor for missing players is not
  // already folded into the line.
  EXPECT_DOUBLE_EQ(p.attack, 45);
  EXPECT_DOUBLE_EQ(p.squad_factor, 0.3);  // 1/11 is held to 0.3
}

// The cases walk down the choices. Attackers shoot if there are some, which leaves the central
// midfielder out of the first case; then central and attacking midfielders, without the defensive
// one; then whoever is not a keeper. Two keepers alone give an empty list, so callers must cope
// with having no shooter.
TEST(TeamProfile, ShooterFallbacks) {
  using enum Position;
  struct Case {
    std::initializer_list<Position> positions;
    std::vector<std::size_t> shooters;
  };
  // Ids rise with the order given and every overall is equal, so the eleven
  // keeps this order.
  const Case cases[] = {
      {{Goalkeeper, CentralMidfielder, WideAttacker, CentralForward}, {2, 3}},
      {{Goalkeeper, DefensiveMidfielder, CentralMidfielder, AttackingMidfielder}, {2, 3}},
      {{Goalkeeper, CentralDefender, DefensiveMidfielder, WideDefender}, {1, 2, 3}},
      {{Goalkeeper, Goalkeeper}, {}},
  };
  for (const Case& c : cases) {
    const MatchSide side = side_of("S", 1, c.positions, 1);
    EXPECT_EQ(team_profile(side).shooters, c.shooters);
  }
}

TEST(TeamProfile, LaterKeeperNamesTheSaves) {
  const MatchSide side = side_of("S", 1, {Position::Goalkeeper, Position::CentralForward, Position::Goalkeeper}, 7);
  // Ids count up from 7, so the keepers are 7 and 9, and the label comes from the later one in the
  // eleven.
  EXPECT_EQ(team_profile(side).keeper_label, "GK #9");
}

// ---- outlook: the worked example ----

TEST(MatchOutlook, WorkedExample) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  const MatchOutlook o = match_outlook(home, away);
  // The expected numbers are rounded to whole shots, 11.9515 to 12 and 11.275 to 11. Both sides
  // come from the same fixture, so the gap comes from playing at home.
  EXPECT_EQ(o.home_shots, 12U);  // E_H = 11.9515
  EXPECT_EQ(o.away_shots, 11U);  // E_A = 11.275
  EXPECT_EQ(o.home_possession, 51);
  // Attack and keeper are both 60, so 0.06 × (60 / 60 − 1) adds nothing to the base of 0.09.
  EXPECT_DOUBLE_EQ(o.home_conversion, 0.09);
  EXPECT_DOUBLE_EQ(o.away_conversion, 0.09);
}

TEST(MatchOutlook, ShotCountsHeldToTwoAndTwentySix) {
  const MatchSide strong = standard_side("Strong", 10, 1);
  const MatchOutlook o = match_outlook(empty_side, strong);
  EXPECT_EQ(o.home_shots, 2U);
  EXPECT_EQ(o.away_shots, 26U);
  EXPECT_EQ(o.home_possession, 25);
  // Equal sides gave the home side 51, but here 25 and 75 mirror each other around 50, so no home
  // edge shows at these ends.
  EXPECT_EQ(match_outlook(strong, empty_side).home_possession, 75);
}

TEST(MatchOutlook, MentalityAndSlidersMoveTheShots) {
  const MatchSide base_home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  MatchSide attacking = base_home;
  attacking.tactics = flat_tactics(Mentality::VeryAttacking, 100);
  MatchSide defensive = base_home;
  defensive.tactics = flat_tactics(Mentality::VeryDefensive, 0);
  // Shots are whole numbers, so the strict comparisons below need a change big enough to survive
  // rounding. Mentality and sliders move together here, so a failure does not tell which of the
  // two stopped working.
  const std::uint32_t base = match_outlook(base_home, away).home_shots;
  EXPECT_GT(match_outlook(attacking, away).home_shots, base);
  EXPECT_LT(match_outlook(defensive, away).home_shots, base);
  // A very defensive home side gives the away side fewer shots.
  EXPECT_LT(match_outlook(defensive, away).away_shots, match_outlook(base_home, away).away_shots);
}

TEST(MatchOutlook, ConversionFollowsAttackOverKeeper) {
  MatchSide home = standard_side("Home", 10, 1);
  MatchSide away = standard_side("Away", 20, 101);
  // Away keeper at 20 (overall and attributes): attack 60 / keeper 20 → 0.09 + 0.12, held to 0.21.
  away.players[0] = side_player(101, Position::Goalkeeper, 20, 100, 20);
  // The weaker keeper now sorts last in the eleven but stays in it, because the side has just
  // eleven players.
  const MatchOutlook o = match_outlook(home, away);
  EXPECT_DOUBLE_EQ(o.home_conversion, 0.21);
  // Against no keeper at all the line is 35: 0.09 + 0.06 × (60 / 35 − 1).
  const MatchSide no_keeper = side_of("NoKeeper", 30, {Position::CentralDefender}, 200);
  EXPECT_DOUBLE_EQ(match_outlook(home, no_keeper).home_conversion, 0.09 + 0.06 * (60.0 / 35 - 1));
  // A weak attack against a strong keeper stops at 0.05.
  home.players[8] = side_player(9, Position::CentralForward, 1, 0, 1);
  home.players[9] = side_player(10, Position::CentralForward, 1, 0, 1);
  home.players[10] = side_player(11, Position::CentralForward, 1, 0, 1);
  away.players[0] = side_player(101, Position::Goalkeeper, 100, 100, 100);
  // With the attack close to 0 the formula gives little more than 0.09 − 0.06 = 0.03, so the lower
  // limit decides the result.
  EXPECT_DOUBLE_EQ(match_outlook(home, away).home_conversion, 0.05);
}

// ---- ratings ----

TEST(MatchRating, WorkedExamples) {
  using enum Position;
  struct Case {
    RatingInputs in;
    float expected;
  };
  // The inputs are position, overall, own goals, goals against, saves and goals scored by the
  // player. The base is 6.6, with 0.5 added for a win and taken off for a defeat, and each point
  // of overall above 60 adds 0.006. A goal is worth 0.9 to the forward, a save 0.18 to the keeper,
  // and a goal against costs the keeper 0.35 and the defender 0.12. The last forward would reach
  // 7.1 + 4.5 + 0.24 = 11.84 and is held to 10.
  const Case cases[] = {
      {{CentralForward, 70, 2, 1, 0, 1}, 7.1f + 0.9f + 0.06f},
      {{CentralDefender, 65, 2, 1, 0, 0}, 7.1f - 0.12f + 0.03f},
      {{Goalkeeper, 60, 2, 1, 3, 0}, 7.1f + 0.54f - 0.35f},
      {{WideAttacker, 60, 1, 2, 0, 0}, 6.1f - 0.15f},
      {{CentralMidfielder, 60, 1, 1, 0, 0}, 6.6f},
      {{Goalkeeper, 60, 0, 15, 0, 0}, 1.0f},  // 0.85 is held to 1
      {{CentralForward, 100, 9, 0, 0, 5}, 10.0f},
      {{Goalkeeper, 60, 0, 0, 0, 3}, 6.6f},  // a keeper's own goals do not count
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(match_rating(c.in), c.expected) << int{c.in.overall};
  }
  // The same first four cases as plain totals, so that a slip in the sums spelled out above cannot
  // hide.
  EXPECT_FLOAT_EQ(match_rating(cases[0].in), 8.06f);
  EXPECT_FLOAT_EQ(match_rating(cases[1].in), 7.01f);
  EXPECT_FLOAT_EQ(match_rating(cases[2].in), 7.29f);
  EXPECT_FLOAT_EQ(match_rating(cases[3].in), 5.95f);
}

// ---- whole match ----

bool is_line(const MatchEvent& e) {
  return e.kind == MatchEventKind::Commentary;
}

TEST(SimulateMatch, KickOffHalfTimeAndFullTimeLines) {
  const MatchSide home = standard_side("Ajax Noord", 10, 1);
  const MatchSide away = standard_side("Veld FC", 20, 101);
  // Both flags must be set by some seed; otherwise the checks around the half-time line could pass
  // without having met an event right at the boundary.
  bool event_at_45 = false;
  bool event_at_46 = false;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    GameRng rng{seed};
    const MatchResult r = simulate_match(rng, home, away);
    // The three lines are always expected, and the code below takes front, back and begin() + 1,
    // so a shorter list has to stop the test here.
    ASSERT_GE(r.events.size(), 3U);

    const MatchEvent& kick_off = r.events.front();
    EXPECT_EQ(kick_off.minute, 0);
    EXPECT_EQ(kick_off.team, 10U);
    EXPECT_EQ(kick_off.player, std::nullopt);
    EXPECT_EQ(kick_off.kind, MatchEventKind::Commentary);
    EXPECT_EQ(kick_off.text, "0' Kick-off! Ajax Noord host Veld FC.");

    const MatchEvent& full_time = r.events.back();
    EXPECT_EQ(full_time.minute, 90);
    EXPECT_EQ(full_time.team, 10U);
    EXPECT_EQ(full_time.player, std::nullopt);
    EXPECT_EQ(full_time.kind, MatchEventKind::Commentary);
    EXPECT_EQ(full_time.text, "90' Full-time: Ajax Noord " + std::to_string(r.home_goals) + "-" +
                                  std::to_string(r.away_goals) + " Veld FC.");

    // Exactly three lines; the half-time line stands before the first event
    // after minute 45, or just before full time.
    EXPECT_EQ(std::count_if(r.events.begin(), r.events.end(), is_line), 3);
    // The search starts after the kick-off, which is a line too. If it finds the last element,
    // that is the full-time line and the half-time line is absent.
    const auto half_time = std::find_if(r.events.begin() + 1, r.events.end(), is_line);
    ASSERT_NE(half_time, r.events.end() - 1);
    EXPECT_EQ(half_time->minute, 45);
    EXPECT_EQ(half_time->team, 10U);
    EXPECT_EQ(half_time->player, std::nullopt);
    for (auto it = r.events.begin() + 1; it != half_time; ++it) {
      EXPECT_LE(it->minute, 45);
      event_at_45 = event_at_45 || it->minute == 45;
    }
    // When the half-time line stands directly before full time, its successor is the full-time
    // line and there is no second-half event to check.
    if (half_time + 1 != r.events.end() - 1) {
      EXPECT_GT((half_time + 1)->minute, 45);
      event_at_46 = event_at_46 || (half_time + 1)->minute == 46;
    }

    // Half-time score: the goals before the line. Both elevens have ids
    // below 100 at home and above at away.
    int home_half = 0;
    int away_half = 0;
    int home_total = 0;
    int away_total = 0;
    for (auto it = r.events.begin(); it != r.events.end(); ++it) {
      if (it->kind != MatchEventKind::Goal) {
        continue;
      }
      const bool home_goal = it->team == 10U;
      (home_goal ? home_total : away_total) += 1;
      // Place in the list decides, not the minute: a goal in minute 45 stands before the line and
      // counts towards the half-time score.
      if (it < half_time) {
        (home_goal ? home_half : away_half) += 1;
      }
    }
    EXPECT_EQ(half_time->text, "45' Half-time: Ajax Noord " + std::to_string(home_half) + "-" +
                                   std::to_string(away_half) + " Veld FC.");
    EXPECT_EQ(home_total, r.home_goals);
    EXPECT_EQ(away_total, r.away_goals);

    // Events between the lines are sorted by minute.
    EXPECT_TRUE(std::is_sorted(r.events.begin() + 1, r.events.end() - 1,
                               [](const MatchEvent& a, const MatchEvent& b) { return a.minute < b.minute; }));
    // The shot counts come from the outlook and not from the draws, so they are the same for each
    // seed; what varies is how many shots are on target or go in.
    EXPECT_EQ(r.stats.home_shots, 12U);
    EXPECT_EQ(r.stats.away_shots, 11U);
    EXPECT_EQ(r.stats.home_possession, 51);
    EXPECT_LE(r.stats.home_on_target, r.stats.home_shots);
    EXPECT_LE(r.home_goals, r.stats.home_on_target);
  }
  EXPECT_TRUE(event_at_45);
  EXPECT_TRUE(event_at_46);
}

// Builds eleven central defenders of the highest quality with very defensive tactics and ids
// counting up from first_id. There is no keeper and no forward, and two such sides push each other
// down to the minimum of two shots.
MatchSide wall(std::string name, std::uint64_t team_id, std::uint64_t first_id) {
  MatchSide side{std::move(name), team_id, flat_tactics(Mentality::VeryDefensive, 0), {}};
  for (std::uint64_t id = first_id; id < first_id + 11; ++id) {
    side.players.push_back(side_player(id, Position::CentralDefender, 100, 100, 100));
  }
  return side;
}

TEST(SimulateMatch, HalfTimeFollowsTheLastEventWhenNothingHappensAfter45) {
  // Two walls of defenders take two shots each; some seed leaves the second
  // half without an event.
  const MatchSide home = wall("Nobody", 99, 1);
  const MatchSide away = wall("Others", 98, 101);
  ASSERT_EQ(match_outlook(home, away).home_shots, 2U);
  ASSERT_EQ(match_outlook(home, away).away_shots, 2U);
  bool found = false;
  // The loop looks for a suitable seed instead of fixing one, and the final check fails if none of
  // the 500 gives a quiet second half.
  for (std::uint64_t seed = 0; seed < 500 && !found; ++seed) {
    GameRng rng{seed};
    const MatchResult r = simulate_match(rng, home, away);
    const bool second_half_quiet = std::none_of(r.events.begin() + 1, r.events.end() - 1, [](const MatchEvent& e) {
      return e.minute > 45;
    });
    // More than three entries means that something besides the lines happened in the first half,
    // so the entry before the half-time line is a real event and not the kick-off.
    if (second_half_quiet && r.events.size() > 3) {
      found = true;
      // Nothing follows the interval, so the final score is also the half-time score.
      EXPECT_EQ(r.events[r.events.size() - 2].text, "45' Half-time: Nobody " + std::to_string(r.home_goals) +
                                                         "-" + std::to_string(r.away_goals) + " Others.");
      EXPECT_NE(r.events[r.events.size() - 3].kind, MatchEventKind::Commentary);
    }
  }
  EXPECT_TRUE(found);
}

TEST(SimulateMatch, DrawsAreExactlyThoseOfTheFourGenerators) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  for (std::uint64_t seed = 0; seed < 10; ++seed) {
    GameRng rng{seed};
    const MatchResult r = simulate_match(rng, home, away);

    GameRng replay{seed};
    const MatchOutlook o = match_outlook(home, away);
    std::vector<EngineEvent> events;
    SideTallies h;
    SideTallies a;
    // All four calls draw from one state, so their order is part of the result: home chances, away
    // chances, home bookings and injuries, then those of the away side. Swapping two of them
    // changes the events drawn after that point.
    generate_chances(replay, o.home, o.away, true, o.home_shots, o.home_conversion, 1, 90, events, h);
    generate_chances(replay, o.away, o.home, false, o.away_shots, o.away_conversion, 1, 90, events, a);
    generate_bookings_injuries(replay, o.home, true, 1, 90, events);
    generate_bookings_injuries(replay, o.away, false, 1, 90, events);
    EXPECT_EQ(rng.state, replay.state);
    // The sort must be stable, so that events in the same minute keep the order in which they were
    // generated; a plain sort could differ from the engine on ties.
    std::stable_sort(events.begin(), events.end(),
                     [](const EngineEvent& x, const EngineEvent& y) { return x.minute < y.minute; });

    std::vector<MatchEvent> body;
    std::copy_if(r.events.begin(), r.events.end(), std::back_inserter(body),
                 [](const MatchEvent& e) { return !is_line(e); });
    EXPECT_EQ(body, events_in_window(events));
    EXPECT_EQ(r.home_goals, h.goals);
    EXPECT_EQ(r.away_goals, a.goals);
    EXPECT_EQ(r.stats, (MatchStats{h.shots, a.shots, h.on_target, a.on_target, 51}));

    // Ratings: home eleven then away eleven, from the tallies.
    ASSERT_EQ(r.ratings.size(), 22U);
    for (std::size_t i = 0; i < 22; ++i) {
      const bool at_home = i < 11;
      const TeamProfile& side = at_home ? o.home : o.away;
      const SideTallies& own = at_home ? h : a;
      // Saves are tallied with the side that shot, so a keeper's own saves are read from the
      // opponent's tallies. Reading own.saves would credit him with those of the keeper at the
      // other end.
      const SideTallies& other = at_home ? a : h;
      const SidePlayer& player = *side.eleven[i % 11];
      EXPECT_EQ(r.ratings[i].first, player.player_id);
      EXPECT_EQ(r.ratings[i].second,
                match_rating({player.position, player.overall, own.goals, other.goals, other.saves,
                              own.scorer_goals[i % 11]}));
    }
  }
}

TEST(SimulateMatch, SameStateSameMatch) {
  const MatchSide home = standard_side("Home", 10, 1);
  MatchSide away = standard_side("Away", 20, 101);
  away.tactics = flat_tactics(Mentality::Attacking, 80);
  for (std::uint64_t seed : {0ULL, 1ULL, 0xdeadbeefULL}) {
    GameRng a{seed};
    GameRng b{seed};
    EXPECT_EQ(simulate_match(a, home, away), simulate_match(b, home, away));
    EXPECT_EQ(a.state, b.state);
  }
  // Equality alone would also hold if the seed were ignored, so two different seeds must give
  // different matches.
  GameRng a{1};
  GameRng b{2};
  EXPECT_NE(simulate_match(a, home, away), simulate_match(b, home, away));
}

TEST(SimulateMatch, EmptySideStillPlays) {
  const MatchSide away = standard_side("Away", 20, 101);
  GameRng rng{4};
  const MatchResult r = simulate_match(rng, empty_side, away);
  EXPECT_EQ(r.stats.home_shots, 2U);
  EXPECT_EQ(r.stats.away_shots, 26U);
  EXPECT_EQ(r.ratings.size(), 11U);  // only the away eleven
  for (const MatchEvent& e : r.events) {
    // The kick-off, half-time and full-time lines carry the home team's id as well, so they are
    // left out before looking at what the empty side did.
    if (e.team == 99U && e.kind != MatchEventKind::Commentary) {
      EXPECT_EQ(e.player, std::nullopt);
      EXPECT_NE(e.kind, MatchEventKind::Booking);
      EXPECT_NE(e.kind, MatchEventKind::Injury);
    }
  }
}

TEST(SimulateMatch, TwelfthPlayerIsNeverRatedOrNamed) {
  MatchSide home = standard_side("Home", 10, 1);
  // Overall 40 ranks below the others, so this player falls outside the eleven, and ratings,
  // scorers, bookings and injuries must all pass him by.
  home.players.push_back(side_player(500, Position::CentralForward, 40));
  const MatchSide away = standard_side("Away", 20, 101);
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    GameRng rng{seed};
    const MatchResult r = simulate_match(rng, home, away);
    for (const auto& [id, rating] : r.ratings) {
      EXPECT_NE(id, 500U);
    }
    for (const MatchEvent& e : r.events) {
      EXPECT_NE(e.player, std::optional<std::uint64_t>{500});
    }
  }
}

// ---- window ----

TEST(SimulateWindow, WholeMatchWindowKeepsTheShotCounts) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    GameRng rng{seed};
    // Minutes 1 to 90 give a scale of 1, so the expected shots are whole and the rounding draws
    // cannot add one.
    const MatchResult r = simulate_window(rng, home, away, 1, 90, {});
    EXPECT_EQ(r.stats.home_shots, 12U);
    EXPECT_EQ(r.stats.away_shots, 11U);
    EXPECT_EQ(r.stats.home_possession, 51);
    EXPECT_TRUE(std::none_of(r.events.begin(), r.events.end(), is_line));
    EXPECT_EQ(r.ratings.size(), 22U);
  }
}

// The window's draws: u_H, u_A, then the four generators, replayed.
TEST(SimulateWindow, DrawOrderAndScaledShots) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  struct Case {
    std::uint8_t first;
    std::uint8_t last;
    double scale;
  };
  // The scale is the number of minutes, both ends included, over 90. A window that runs backwards,
  // such as 60 to 20, counts as one minute, and 0 to 255 counts as 256 without being cut to the
  // length of a match.
  const Case cases[] = {
      {1, 90, 1.0}, {1, 5, 5.0 / 90}, {46, 60, 15.0 / 90}, {30, 30, 1.0 / 90}, {60, 20, 1.0 / 90}, {0, 255, 256.0 / 90},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 0; seed < 30; ++seed) {
      GameRng rng{seed};
      const MatchResult r = simulate_window(rng, home, away, c.first, c.last, {});

      GameRng replay{seed};
      // Both rounding draws come before the first chance, home then away, and are taken even when
      // the fraction is zero, so the number of draws here does not depend on the window.
      const double u_home = replay.real();
      const double u_away = replay.real();
      // Rounds down and adds one shot with the chance of the fraction. Minutes 1 to 5 give 12 × 5
      // / 90 = 0.67, so one shot if u is below that and none otherwise; 0 to 255 gives 34.13, so
      // 34 or 35, which is above the whole-match limit of 26.
      const auto shots = [&c](std::uint32_t whole, double u) {
        const double x = c.scale * whole;
        return static_cast<std::uint32_t>(std::floor(x)) + (u < x - std::floor(x) ? 1U : 0U);
      };
      const MatchOutlook o = match_outlook(home, away);
      std::vector<EngineEvent> events;
      SideTallies h;
      SideTallies a;
      generate_chances(replay, o.home, o.away, true, shots(12, u_home), 0.09, c.first, c.last, events, h);
      generate_chances(replay, o.away, o.home, false, shots(11, u_away), 0.09, c.first, c.last, events, a);
      generate_window_bookings_injuries(replay, o.home, true, c.first, c.last, {}, events);
      generate_window_bookings_injuries(replay, o.away, false, c.first, c.last, {}, events);
      std::stable_sort(events.begin(), events.end(),
                       [](const EngineEvent& x, const EngineEvent& y) { return x.minute < y.minute; });

      // Comparing the state shows that the engine took as many draws as the replay, even where an
      // extra one would leave the events unchanged.
      EXPECT_EQ(rng.state, replay.state) << int{c.first} << "-" << int{c.last};
      EXPECT_EQ(r.events, events_in_window(events));
      EXPECT_EQ(r.stats, (MatchStats{h.shots, a.shots, h.on_target, a.on_target, 51}));
      EXPECT_EQ(r.home_goals, h.goals);
      EXPECT_EQ(r.away_goals, a.goals);
    }
  }
}

TEST(SimulateWindow, ShortWindowsTakeAtMostTheirShare) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  struct Case {
    std::uint8_t first;
    std::uint8_t last;
    std::uint32_t max_home;
    std::uint32_t max_away;
  };
  // 12 and 11 shots a match: 1 minute gives 0 or 1; 5 minutes 0.67 and 0.61
  // of a shot; 45 minutes exactly 6 and 5.5.
  const Case cases[] = {{1, 1, 1, 1}, {90, 80, 1, 1}, {1, 5, 1, 1}, {1, 45, 6, 6}};
  for (const Case& c : cases) {
    std::uint32_t home_total = 0;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
      GameRng rng{seed};
      const MatchResult r = simulate_window(rng, home, away, c.first, c.last, {});
      EXPECT_LE(r.stats.home_shots, c.max_home);
      EXPECT_LE(r.stats.away_shots, c.max_away);
      home_total += r.stats.home_shots;
      for (const MatchEvent& e : r.events) {
        // Bookings are drawn from minutes 10 to 90 and injuries from 15 to 88, each cut to the
        // window. The bounds are widened to int so that they compare with the plain literals.
        int lo = c.first;
        int hi = c.last;
        if (e.kind == MatchEventKind::Booking) {
          lo = std::max<int>(c.first, 10);
          hi = std::min<int>(c.last, 90);
        } else if (e.kind == MatchEventKind::Injury) {
          lo = std::max<int>(c.first, 15);
          hi = std::min<int>(c.last, 88);
        }
        // The cut range can be empty or run backwards, and the event then falls on its lower end.
        // For minutes 1 to 5 a booking has lo 10 and hi 5 and is given minute 10, outside the
        // window; for 90 to 80 a shot falls on 90.
        if (hi > lo) {
          EXPECT_GE(e.minute, lo);
          EXPECT_LE(e.minute, hi);
        } else {
          EXPECT_EQ(e.minute, lo) << int{c.first};
        }
      }
    }
    if (c.last == 45) {
      EXPECT_EQ(home_total, 200U * 6);  // 45 minutes of 12 shots is exactly 6
    }
  }
}

TEST(SimulateWindow, SameStateSameWindow) {
  const MatchSide home = standard_side("Home", 10, 1);
  const MatchSide away = standard_side("Away", 20, 101);
  GameRng a{42};
  GameRng b{42};
  EXPECT_EQ(simulate_window(a, home, away, 10, 35, {}), simulate_window(b, home, away, 10, 35, {}));
  // Equal states matter as much as equal results, because a caller that goes on drawing from the
  // same generator must also continue identically.
  EXPECT_EQ(a.state, b.state);
}

TEST(EventsInWindow, DropsOnlyTheHomeFlag) {
  // The minutes stand out of order on purpose of the check: the result keeps 3 before 1, so
  // events_in_window does not sort and the events have to be sorted before the call.
  const std::vector<EngineEvent> events = {
      {3, 10, 4, MatchEventKind::Goal, "3' a", true},
      {1, 20, std::nullopt, MatchEventKind::Save, "1' b", false},
  };
  const std::vector<MatchEvent> expected = {
      {3, 10, 4, MatchEventKind::Goal, "3' a"},
      {1, 20, std::nullopt, MatchEventKind::Save, "1' b"},
  };
  EXPECT_EQ(events_in_window(events), expected);
}

}  // namespace
}  // namespace veldmark
