#include "rules/live_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/live_match_discipline.h"
#include "rules/live_match_world.h"
#include "rules/match_side_builder.h"
#include "sim/match_engine.h"
#include "sim/rng_support.h"

namespace veldmark {
namespace {

using testing::rng_with_real;
using testing::steps_between;

class LiveWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    GameRng rng{12};
    ASSERT_TRUE(start_live_match(game, rng).has_value());
  }
  testing::WorldBuilder world = testing::live_world();
  GameState& game = world.game;
};

// Plays the match from kick-off to the end in windows of `step` minutes, each
// window checked by `after_window`.
template <class Check>
void play_in_steps(GameState& game, GameRng& rng, int step, Check after_window) {
  for (int target = step; game.live_match->minute < 90; target += step) {
    ASSERT_TRUE(sim_live_to_minute(game, rng, static_cast<std::uint8_t>(std::min(target, 90))).has_value());
    after_window(*game.live_match);
  }
}

// Each call is one engine window from the next minute to the target, with
// the discipline of its bookings, each red card after the window's events of
// its minute; the counters add up over the windows.
TEST_F(LiveWindows, AccumulateOneWindowPerCall) {
  GameRng rng{99};
  LiveMatch expected = *game.live_match;
  GameRng replay = rng;
  for (const std::uint8_t target : {30, 75, 90}) {
    const std::uint8_t first = expected.minute + 1;
    const MatchSide home = build_match_side(game, 1, expected.home_lineup);
    const MatchSide away = build_match_side(game, 2, expected.away_lineup);
    const MatchResult window = simulate_window(replay, home, away, first, target, expected.events);
    const std::vector<MatchEvent> reds = apply_live_discipline(expected, window.events, 1, replay);
    const auto window_start = static_cast<std::ptrdiff_t>(expected.events.size());
    expected.events.insert(expected.events.end(), window.events.begin(), window.events.end());
    expected.events.insert(expected.events.end(), reds.begin(), reds.end());
    std::ranges::stable_sort(expected.events.begin() + window_start, expected.events.end(), {}, &MatchEvent::minute);
    expected.home_goals += window.home_goals;
    expected.away_goals += window.away_goals;
    expected.home_shots += window.stats.home_shots;
    expected.away_shots += window.stats.away_shots;
    expected.home_on_target += window.stats.home_on_target;
    expected.away_on_target += window.stats.away_on_target;
    expected.poss_weighted += (target - expected.minute) * window.stats.home_possession;
    expected.poss_minutes += target - expected.minute;
    expected.minute = target;

    ASSERT_TRUE(sim_live_to_minute(game, rng, target).has_value());
    EXPECT_EQ(*game.live_match, expected) << int(target);
    EXPECT_EQ(rng.state, replay.state) << int(target);
  }
  EXPECT_EQ(game.live_match->poss_minutes, 90U);
  EXPECT_GT(game.live_match->events.size(), 1U);
}

// A match whose lines have run up to the limit records no more, and leaves
// room for the half-time and full-time lines; the window still counts.
TEST_F(LiveWindows, StopRecordingLinesAtTheLimit) {
  game.live_match->events.resize(match_events_limit - 2, game.live_match->events.front());
  GameRng rng{99};
  ASSERT_TRUE(sim_live_to_minute(game, rng, 90).has_value());
  EXPECT_EQ(game.live_match->events.size(), match_events_limit - 2);
  EXPECT_EQ(game.live_match->minute, 90);
  EXPECT_GT(game.live_match->home_shots + game.live_match->away_shots, 0U);
}

TEST_F(LiveWindows, StopAtNinetyAndNeverRunBackwards) {
  GameRng rng{4};
  ASSERT_TRUE(sim_live_to_minute(game, rng, 200).has_value());
  EXPECT_EQ(game.live_match->minute, 90);
  EXPECT_EQ(game.live_match->poss_minutes, 90U);

  for (const std::uint8_t target : {90, 45, 0}) {
    const GameState before = game;
    const GameRng at = rng;
    ASSERT_TRUE(sim_live_to_minute(game, rng, target).has_value());
    EXPECT_EQ(game, before);
    EXPECT_EQ(rng.state, at.state);
  }
}

TEST_F(LiveWindows, NeedAMatchAndItsFixture) {
  GameState no_match = game;
  no_match.live_match.reset();
  GameState no_fixture = game;
  std::erase_if(no_fixture.fixtures, [](const Fixture& f) { return f.id == 51; });
  const std::pair<GameState*, const char*> cases[] = {
      {&no_match, "No match is in progress."}, {&no_fixture, "Match not found."}};
  for (const auto& [state, error] : cases) {
    const GameState before = *state;
    GameRng rng{4};
    const auto played = sim_live_to_minute(*state, rng, 30);
    ASSERT_FALSE(played.has_value());
    EXPECT_EQ(played.error(), error);
    EXPECT_EQ(*state, before);
    EXPECT_EQ(rng.state, 4U);
  }
}

// A sent-off player leaves his line-up; his red card follows his booking and
// the other events of its minute, and the next window is played with ten.
TEST_F(LiveWindows, ASendingOffLeavesTheSideShort) {
  const LiveMatch kick_off = *game.live_match;
  for (std::uint64_t seed = 1; seed < 2000; ++seed) {
    game.live_match = kick_off;
    GameRng rng{seed};
    ASSERT_TRUE(sim_live_to_minute(game, rng, 60).has_value());
    const LiveMatch& match = *game.live_match;
    if (match.sent_off.empty()) {
      continue;
    }
    const auto red = std::ranges::find(match.events, MatchEventKind::RedCard, &MatchEvent::kind);
    ASSERT_NE(red, match.events.end());
    EXPECT_NE(std::find_if(match.events.begin(), red, [&red](const MatchEvent& e) {
      return e.kind == MatchEventKind::Booking && e.player == red->player && e.minute == red->minute;
    }), red);
    EXPECT_TRUE(std::all_of(std::next(red), match.events.end(), [&red](const MatchEvent& e) {
      return e.minute > red->minute || e.kind == MatchEventKind::RedCard;
    }));
    const std::uint64_t off = match.sent_off.front();
    EXPECT_EQ(red->player, off);
    const bool home = red->team == 1;
    const std::vector<std::uint64_t>& lineup = home ? match.home_lineup : match.away_lineup;
    std::vector<std::uint64_t> remaining;
    for (const std::uint64_t id : home ? kick_off.home_lineup : kick_off.away_lineup) {
      if (std::ranges::count(match.sent_off, id) == 0) remaining.push_back(id);
    }
    EXPECT_EQ(lineup, remaining);
    EXPECT_EQ(std::ranges::count(lineup, off), 0);
    EXPECT_LT(build_match_side(game, home ? 1 : 2, lineup).players.size(), 11U);
    return;
  }
  FAIL() << "no sending-off in 2000 matches";
}

// However the match is stepped, its feed holds only minutes already played,
// oldest first: a window too early for a booking or an injury draws none, and
// a red card takes its place among the later events of its window.
TEST_F(LiveWindows, KeepTheFeedToPlayedMinutesInOrder) {
  const LiveMatch kick_off = *game.live_match;
  for (const int step : {1, 3, 7}) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      game.live_match = kick_off;
      GameRng rng{seed};
      play_in_steps(game, rng, step, [&](const LiveMatch& match) {
        ASSERT_TRUE(std::ranges::is_sorted(match.events, {}, &MatchEvent::minute))
            << "step " << step << ", seed " << seed << ", minute " << int{match.minute};
        ASSERT_LE(int{std::ranges::max(match.events, {}, &MatchEvent::minute).minute}, int{match.minute})
            << "step " << step << ", seed " << seed;
      });
    }
  }
}

// However the match is stepped, it is booked, hurt and sent off as often as
// the same match played at once, no side is booked more often than a match
// played at once can book it, and each incident falls in the minutes it may:
// a booking from minute 10 to 90, an injury from 15 to 88.
TEST_F(LiveWindows, SteppedMatchesKeepTheIncidentsOfAMatchPlayedAtOnce) {
  const LiveMatch kick_off = *game.live_match;
  struct Incidents {
    long bookings = 0;
    long injuries = 0;
    long red_cards = 0;
    long most_bookings_of_a_side = 0;
    long outside_their_minutes = 0;
  };
  // A match played at once books a side at most three times.
  constexpr long most_bookings_at_once = 3;
  // 12,000 matches hold about 3,300 injuries and 5,000 red cards, so that
  // chance alone moves their counts by about 2%, well inside the 5% allowed.
  const auto incidents_over_seeds = [&](int step) {
    Incidents counted;
    for (std::uint64_t seed = 1; seed <= 12000; ++seed) {
      game.live_match = kick_off;
      GameRng rng{seed};
      play_in_steps(game, rng, step, [](const LiveMatch&) {});
      long home_bookings = 0;
      long away_bookings = 0;
      for (const MatchEvent& event : game.live_match->events) {
        if (event.kind == MatchEventKind::Booking) {
          ++counted.bookings;
          ++(event.team == 1 ? home_bookings : away_bookings);
          counted.outside_their_minutes += event.minute < 10 || event.minute > 90;
        } else if (event.kind == MatchEventKind::Injury) {
          ++counted.injuries;
          counted.outside_their_minutes += event.minute < 15 || event.minute > 88;
        } else if (event.kind == MatchEventKind::RedCard) {
          ++counted.red_cards;
        }
      }
      counted.most_bookings_of_a_side = std::max({counted.most_bookings_of_a_side, home_bookings, away_bookings});
    }
    return counted;
  };
  const Incidents at_once = incidents_over_seeds(90);
  EXPECT_EQ(at_once.most_bookings_of_a_side, most_bookings_at_once);
  for (const int step : {1, 3, 7}) {
    const Incidents stepped = incidents_over_seeds(step);
    EXPECT_NEAR(stepped.bookings, at_once.bookings, 0.05 * at_once.bookings) << "step " << step;
    EXPECT_NEAR(stepped.injuries, at_once.injuries, 0.05 * at_once.injuries) << "step " << step;
    EXPECT_NEAR(stepped.red_cards, at_once.red_cards, 0.05 * at_once.red_cards) << "step " << step;
    EXPECT_LE(stepped.most_bookings_of_a_side, most_bookings_at_once) << "step " << step;
    EXPECT_EQ(stepped.outside_their_minutes, 0) << "step " << step;
  }
}

struct DisciplineCase {
  const char* what;
  bool booked_before;
  bool sent_off_before;
  double r;
  bool sent_off;
  const char* text;
};

TEST(LiveDiscipline, DecidesEachBookingOnOneDraw) {
  const DisciplineCase cases[] = {
      {"first booking", false, false, 0.5, false, nullptr},
      {"first booking at the edge", false, false, 0.08, false, nullptr},
      {"straight red", false, false, 0.079, true, "33' Straight red — sent off!"},
      {"second booking", true, false, 0.5, true, "33' Second booking — off he goes!"},
      {"second booking at the edge", true, false, 0.08, true, "33' Second booking — off he goes!"},
      {"straight red of a booked player", true, false, 0.01, true, "33' Straight red — sent off!"},
      {"already sent off", false, true, 0.01, false, nullptr},
  };
  for (const DisciplineCase& c : cases) {
    LiveMatch match;
    match.home_lineup = {101, 102, 103};
    match.away_lineup = {201, 202};
    if (c.booked_before) match.yellows = {202};
    if (c.sent_off_before) match.sent_off = {202};
    const LiveMatch before = match;
    const std::vector<MatchEvent> window = {
        {20, 1, std::nullopt, MatchEventKind::Booking, "no one named"},
        {25, 1, 101, MatchEventKind::Goal, "goal"},
        {33, 2, 202, MatchEventKind::Booking, "booking"},
    };
    const GameRng start = rng_with_real(c.r);
    GameRng rng = start;
    const std::vector<MatchEvent> reds = apply_live_discipline(match, window, 1, rng);
    EXPECT_EQ(steps_between(start, rng), 1U) << c.what;
    EXPECT_EQ(match.home_lineup, before.home_lineup) << c.what;
    if (c.sent_off) {
      ASSERT_EQ(reds.size(), 1U) << c.what;
      EXPECT_EQ(reds[0], (MatchEvent{33, 2, 202, MatchEventKind::RedCard, c.text})) << c.what;
      EXPECT_EQ(match.sent_off, (std::vector<std::uint64_t>{202})) << c.what;
      EXPECT_EQ(match.away_lineup, (std::vector<std::uint64_t>{201})) << c.what;
      EXPECT_EQ(match.yellows, before.yellows) << c.what;
    } else {
      EXPECT_TRUE(reds.empty()) << c.what;
      EXPECT_EQ(match.sent_off, before.sent_off) << c.what;
      EXPECT_EQ(match.away_lineup, before.away_lineup) << c.what;
      const std::vector<std::uint64_t> booked = c.sent_off_before ? before.yellows : std::vector<std::uint64_t>{202};
      EXPECT_EQ(match.yellows, booked) << c.what;
    }
  }
}

TEST(LiveDiscipline, SendsOffFromTheSideOfTheBookingsTeam) {
  LiveMatch match;
  match.home_lineup = {101, 102};
  match.away_lineup = {201, 202};
  match.yellows = {101};
  GameRng rng = rng_with_real(0.5);
  const auto reds = apply_live_discipline(match, {{70, 1, 101, MatchEventKind::Booking, ""}}, 1, rng);
  ASSERT_EQ(reds.size(), 1U);
  EXPECT_EQ(match.home_lineup, (std::vector<std::uint64_t>{102}));
  EXPECT_EQ(match.away_lineup, (std::vector<std::uint64_t>{201, 202}));
}

}  // namespace
}  // namespace veldmark
