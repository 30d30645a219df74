/*
 * Tests the closing of a live match. finish_live_match plays whatever is left up to minute 90,
 * takes the match out of the game state and stores a result on its fixture, then updates the table
 * and the players' minutes and condition, and runs the rest of the day with its suspensions and
 * red-card reviews. The tests either simulate with a seeded generator or set the match to minute
 * 90 by hand, so that nothing remains to be played. Outcomes are read from fixture 51, since the
 * live match is gone by then.
 */
#include "rules/live_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/advance.h"
#include "rules/live_match_world.h"

namespace veldmark {
namespace {

// Team 1 is at home to team 2 in fixture 51. The member game refers into world, so world must stay
// declared before it.
class FinishLiveMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    GameRng rng{12};
    // A fatal failure here makes GoogleTest skip the test body, so the tests can dereference
    // live_match without checking it first.
    ASSERT_TRUE(start_live_match(game, rng).has_value());
  }
  testing::WorldBuilder world = testing::live_world();
  GameState& game = world.game;
};

// Two equal states start from the same seed: one stops at minute 90 before finishing, the other
// goes there straight from kick-off. Equal generator states at the end show that both used the
// same draws, so splitting a match into windows must not change the order of drawing.
TEST_F(FinishLiveMatch, AtKickOffPlaysTheWholeMatchInOneWindow) {
  GameState stepwise = game;
  GameRng stepwise_rng{31};
  ASSERT_TRUE(sim_live_to_minute(stepwise, stepwise_rng, 90).has_value());
  ASSERT_TRUE(finish_live_match(stepwise, stepwise_rng).has_value());

  GameRng rng{31};
  const auto finished = finish_live_match(game, rng);
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(finished->fixture_id, 51U);
  EXPECT_EQ(game, stepwise);
  EXPECT_EQ(rng.state, stepwise_rng.state);
}

TEST_F(FinishLiveMatch, StoresTheResultAndCreditsEveryoneWhoPlayed) {
  GameRng rng{31};
  ASSERT_TRUE(sim_live_to_minute(game, rng, 60).has_value());
  // 112 comes on for a starter and then goes off for 113. He stays in player_appeared but not in
  // the lineup, which separates those who are credited with minutes from those who get a rating.
  const std::uint64_t came_and_went = 112;
  const std::uint64_t replaced = game.live_match->home_lineup[3];
  ASSERT_TRUE(make_live_sub(game, replaced, came_and_went).has_value());
  ASSERT_TRUE(make_live_sub(game, came_and_went, 113).has_value());
  ASSERT_TRUE(sim_live_to_minute(game, rng, 90).has_value());
  // Copied now because finishing empties live_match; the ratings are likewise worked out before
  // the day moves on.
  const LiveMatch played = *game.live_match;
  const auto ratings = live_match_ratings(game, played, 1, 2);

  const auto finished = finish_live_match(game, rng);
  ASSERT_TRUE(finished.has_value());
  EXPECT_FALSE(game.live_match.has_value());
  const MatchResult& result = find_by_id(game.fixtures, 51)->result.value();
  EXPECT_EQ(result.home_goals, played.home_goals);
  EXPECT_EQ(result.away_goals, played.away_goals);
  EXPECT_EQ(result.stats, (MatchStats{played.home_shots, played.away_shots, played.home_on_target,
      played.away_on_target, static_cast<std::uint8_t>(played.poss_weighted / played.poss_minutes)}));
  EXPECT_EQ(result.ratings, ratings);
  EXPECT_EQ(std::ranges::count(result.ratings, came_and_went, &std::pair<std::uint64_t, float>::first), 0);
  EXPECT_TRUE(std::ranges::is_sorted(result.events, {}, &MatchEvent::minute));
  // The two extra events are the half-time and full-time lines.
  EXPECT_EQ(result.events.size(), played.events.size() + 2);
  const std::string full_time =
      "Full time: Harbour FC " + std::to_string(played.home_goals) + " - " + std::to_string(played.away_goals) + " Rival A.";
  EXPECT_EQ(std::ranges::count(result.events, full_time, &MatchEvent::text), 1);

  const TableRow& home = testing::table_row(game, 1);
  const TableRow& away = testing::table_row(game, 2);
  EXPECT_EQ(home.played, 1U);
  EXPECT_EQ(away.played, 1U);
  EXPECT_EQ(home.goals_for, played.home_goals);
  EXPECT_EQ(away.goals_for, played.away_goals);

  // Everybody who was on the pitch, the substitute who came on and off too,
  // plays 90 minutes and tires by 22 − ⌊60 / 9⌋ = 16 before the recovery of
  // the rest of the day; players who never came on are untouched.
  std::vector<std::uint64_t> took_part = played.player_appeared;
  took_part.insert(took_part.end(), played.away_lineup.begin(), played.away_lineup.end());
  for (const std::uint64_t id : took_part) {
    EXPECT_EQ(find_by_id(game.players, id)->season_minutes, 90U) << id;
  }
  EXPECT_EQ(find_by_id(game.players, 114)->season_minutes, 0U);
  // Still 90 at the end, so the rest of the day has not added a second match for him.
  EXPECT_EQ(find_by_id(game.players, 301)->season_minutes, 90U);  // 52 was played at kick-off
  EXPECT_EQ(find_by_id(game.players, 201)->season_minutes, 90U);
}

TEST_F(FinishLiveMatch, ConditionDropsOnceByTheFullMatchWhateverTheMinutes) {
  // With no squad to develop, the rest of the day leaves the condition alone.
  GameState quiet = game;
  find_by_id(quiet.clubs, 11)->teams.clear();
  find_by_id(quiet.teams, 1)->players.clear();
  quiet.live_match->minute = 90;
  // He is listed as having appeared without a minute being played after it, and is still charged
  // the full 90 minutes and the full loss.
  quiet.live_match->player_appeared.push_back(112);
  // The loss is 22 less a ninth of the stamina, rounded down, but at least 8. Stamina 0 costs 22;
  // 198 would cost 22 − 22 = 0 and is held at 8; the 60 of player 103 costs 22 − 6 = 16. Player
  // 102 starts at 5, so his condition stops at 0.
  find_by_id(quiet.players, 112)->attributes.stamina = 0;
  find_by_id(quiet.players, 101)->attributes.stamina = 198;
  find_by_id(quiet.players, 102)->condition = 5;
  GameRng rng{1};
  ASSERT_TRUE(finish_live_match(quiet, rng).has_value());
  EXPECT_EQ(find_by_id(quiet.players, 112)->condition, 100 - 22);
  EXPECT_EQ(find_by_id(quiet.players, 101)->condition, 100 - 8);
  EXPECT_EQ(find_by_id(quiet.players, 102)->condition, 0);
  EXPECT_EQ(find_by_id(quiet.players, 103)->condition, 100 - 16);
  EXPECT_EQ(find_by_id(quiet.players, 112)->season_minutes, 90U);
}

TEST_F(FinishLiveMatch, AddsHalfAndFullTimeInMinuteOrder) {
  LiveMatch& match = *game.live_match;
  match.minute = 90;
  match.home_goals = 1;
  match.away_goals = 1;
  match.poss_weighted = 100;
  match.poss_minutes = 3;
  match.events.push_back({30, 1, 104, MatchEventKind::Booking, "booked"});
  match.events.push_back({44, 2, 210, MatchEventKind::Goal, "away goal"});
  match.events.push_back({45, 1, 110, MatchEventKind::Goal, "home goal"});
  // A minute-30 event entered after those of 44 and 45. Events of the same minute must keep their
  // order when sorted, so it lands behind the booking, and the half-time line lands behind the
  // goal at 45 that it counts.
  match.events.push_back({30, 1, 104, MatchEventKind::RedCard, "30' Straight red — sent off!"});
  match.events.push_back({90, 2, std::nullopt, MatchEventKind::Save, "save"});
  const MatchEvent kick_off = match.events[0];
  GameRng rng{1};
  ASSERT_TRUE(finish_live_match(game, rng).has_value());
  const MatchResult& result = find_by_id(game.fixtures, 51)->result.value();
  const std::vector<MatchEvent> expected = {kick_off,
      {30, 1, 104, MatchEventKind::Booking, "booked"},
      {30, 1, 104, MatchEventKind::RedCard, "30' Straight red — sent off!"},
      {44, 2, 210, MatchEventKind::Goal, "away goal"},
      {45, 1, 110, MatchEventKind::Goal, "home goal"},
      {45, 1, std::nullopt, MatchEventKind::Commentary, "Half time: Harbour FC 1 - 1 Rival A."},
      {90, 2, std::nullopt, MatchEventKind::Save, "save"},
      {90, 1, std::nullopt, MatchEventKind::Commentary, "Full time: Harbour FC 1 - 1 Rival A."}};
  EXPECT_EQ(result.events, expected);
  // 100 / 3 is 33.3, cut down to 33.
  EXPECT_EQ(result.stats.home_possession, 33);
}

TEST_F(FinishLiveMatch, OfAnEmptyMatchStillHasItsLinesAndEvenPossession) {
  // Jumping to minute 90 simulates nothing, so no possession has been gathered to divide, and the
  // result falls back to an even 50.
  game.live_match->minute = 90;
  GameRng rng{1};
  ASSERT_TRUE(finish_live_match(game, rng).has_value());
  const MatchResult& result = find_by_id(game.fixtures, 51)->result.value();
  ASSERT_EQ(result.events.size(), 3U);
  EXPECT_EQ(result.events[1].text, "Half time: Harbour FC 0 - 0 Rival A.");
  EXPECT_EQ(result.events[2].text, "Full time: Harbour FC 0 - 0 Rival A.");
  EXPECT_EQ(result.stats.home_possession, 50);
}

TEST_F(FinishLiveMatch, ServesTheClubsSuspensionsWithTheRestOfTheDay) {
  // 114 is in the club's squad and serves one game, going from 2 to 1; 205 is an opponent and
  // keeps his 2.
  find_by_id(game.players, 114)->suspended_games = 2;
  find_by_id(game.players, 205)->suspended_games = 2;
  GameRng rng{1};
  ASSERT_TRUE(finish_live_match(game, rng).has_value());
  EXPECT_EQ(find_by_id(game.players, 114)->suspended_games, 1);
  EXPECT_EQ(find_by_id(game.players, 205)->suspended_games, 2);
}

// The fixture is looked up before the match is taken out, so a failure
// keeps the match in progress and changes nothing.
TEST_F(FinishLiveMatch, FailsWithoutChangingAnything) {
  GameState no_match = game;
  no_match.live_match.reset();
  GameState at_ninety = game;
  at_ninety.live_match->minute = 90;
  std::erase_if(at_ninety.fixtures, [](const Fixture& f) { return f.id == 51; });
  // Here 60 minutes are still to be played, so the missing fixture must be noticed before any of
  // them is simulated, or the state would no longer equal its copy.
  GameState at_thirty = game;
  at_thirty.live_match->minute = 30;
  std::erase_if(at_thirty.fixtures, [](const Fixture& f) { return f.id == 51; });
  const std::pair<GameState*, const char*> cases[] = {{&no_match, "No match is in progress."},
      {&at_ninety, "Match not found."}, {&at_thirty, "Match not found."}};
  for (const auto& [state, error] : cases) {
    const GameState before = *state;
    GameRng rng{1};
    const auto finished = finish_live_match(*state, rng);
    ASSERT_FALSE(finished.has_value());
    EXPECT_EQ(finished.error(), error);
    EXPECT_EQ(*state, before);
  }
}

// While the match is open, a Play advance may play its fixture; finishing
// then must not enter the same fixture into the table a second time.
TEST_F(FinishLiveMatch, TheDayCannotBePlayedAroundTheLiveMatch) {
  GameRng rng{5};
  ASSERT_TRUE(sim_live_to_minute(game, rng, 40).has_value());
  // The advance refuses the day while the match is open, so fixture 51 gets its result from
  // finishing alone and the table counts it once.
  EXPECT_EQ(advance_calendar(game, rng, AdvanceMode::Play).message, "You have a match today — play it.");
  EXPECT_FALSE(find_by_id(game.fixtures, 51)->result.has_value());

  ASSERT_TRUE(finish_live_match(game, rng).has_value());
  EXPECT_TRUE(find_by_id(game.fixtures, 51)->result.has_value());
  EXPECT_EQ(testing::table_row(game, 1).played, 1U);
}

TEST_F(FinishLiveMatch, NeverCountsAFixtureTwice) {
  // A save can hold a live match whose fixture already has a result.
  GameRng rng{5};
  ASSERT_TRUE(sim_live_to_minute(game, rng, 40).has_value());
  // Only the result is written, not the table, so counting the fixture again would show as a
  // change in the standings.
  find_by_id(game.fixtures, 51)->result = MatchResult{.home_goals = 2, .away_goals = 1};
  const std::optional<MatchResult> stored = find_by_id(game.fixtures, 51)->result;
  const GameState before_finish = game;

  const auto finished = finish_live_match(game, rng);
  ASSERT_TRUE(finished.has_value());
  EXPECT_FALSE(game.live_match.has_value());
  EXPECT_EQ(find_by_id(game.fixtures, 51)->result, stored);
  EXPECT_EQ(game.standings, before_finish.standings);
}

// The review of a red card: rescinded, one game, or two or three.
class RedCardReview : public ::testing::Test {
 protected:
  void SetUp() override {
    // No squad plays or develops, so the rest of the day draws nothing and
    // the reviews take the first draws.
    find_by_id(game.clubs, 11)->teams.clear();
    find_by_id(game.teams, 1)->players.clear();
    // Built by hand with empty lineups and at minute 90, so nobody is left to play, tire or be
    // rated.
    LiveMatch match;
    match.fixture_id = 51;
    match.player_is_home = true;
    match.minute = 90;
    game.live_match = match;
    game.day = 7;
  }
  testing::WorldBuilder world = testing::live_world();
  GameState& game = world.game;
};

struct Review {
  std::uint8_t games;
  std::string text;
};

// The panel's rule, replayed on a copy of the generator.
Review expected_review(GameRng& rng) {
  // A review takes one to three draws. 15% of cards are rescinded; of the other 85% a fifth (17%)
  // bring two or three games and the rest (68%) bring one. The order of the draws matters, because
  // the next review goes on from the state left here.
  if (rng.real() < 0.15) return {0, "rescinded on review — free to play"};
  if (rng.real() < 0.2) {
    const auto games = static_cast<std::uint8_t>(2 + rng.below(2));
    return {games, "a " + std::to_string(games) + "-game ban"};
  }
  return {1, "a one-game ban"};
}

TEST_F(RedCardReview, BansEachOfTheClubsPlayersInOrder) {
  std::vector<std::string> seen;
  // Tries seeds until all four verdict texts have turned up, with 199 as the last one.
  for (std::uint64_t seed = 1; seed < 200 && seen.size() < 4; ++seed) {
    GameState copy = game;
    // 205 is an opponent: he gets no review and uses no draw, so three replayed reviews are enough
    // for four cards.
    copy.live_match->sent_off = {104, 205, 102, 107};
    find_by_id(copy.players, 102)->suspended_games = 255;  // one served today, then the ban
    GameRng replay{seed};
    std::vector<Review> reviews;
    for (int n = 0; n < 3; ++n) reviews.push_back(expected_review(replay));

    GameRng rng{seed};
    ASSERT_TRUE(finish_live_match(copy, rng).has_value());
    EXPECT_EQ(rng.state, replay.state);
    ASSERT_EQ(copy.inbox.size(), 3U);
    const std::uint64_t reviewed[] = {104, 102, 107};
    for (int n = 0; n < 3; ++n) {
      const std::string name = "P " + std::to_string(reviewed[n]);
      // The newest item stands first: the review of 104 ends up at index 2 and that of 107 at
      // index 0.
      EXPECT_EQ(copy.inbox[2 - n], (InboxItem{7, name + ": red-card review",
          "The disciplinary panel handed " + name + " " + reviews[n].text + ".", "discipline"}));
      if (std::ranges::find(seen, reviews[n].text) == seen.end()) seen.push_back(reviews[n].text);
    }
    // The ban is added after the day's game has been served, so it is still whole here.
    EXPECT_EQ(find_by_id(copy.players, 104)->suspended_games, reviews[0].games);
    // 254 + 0 stays 254 and 254 + 1 gives 255; two or three games would pass 255 and are held
    // there.
    EXPECT_EQ(find_by_id(copy.players, 102)->suspended_games, std::min(254 + reviews[1].games, 255));
    EXPECT_EQ(find_by_id(copy.players, 205)->suspended_games, 0);  // opponents' cards end with the match
  }
  EXPECT_EQ(seen.size(), 4U) << "every verdict: rescinded, one, two and three games";
}

}  // namespace
}  // namespace veldmark
