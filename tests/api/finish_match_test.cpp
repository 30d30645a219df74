// What finish_match says: the matchday's own news when the rest of the day
// has any, otherwise the score line "home 2-1 away" of the stored result.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "api/command_client.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

using api_testing::CommandClient;

std::string club_of_team(const GameState& game, std::uint64_t team_id) {
  const Team* team = find_by_id(game.teams, team_id);
  const Club* club = team == nullptr ? nullptr : find_by_id(game.clubs, team->club);
  return club == nullptr ? "" : club->name;
}

// The score line built from the game itself rather than from the reply.
std::string stored_score_line(const GameState& game, std::uint64_t fixture_id) {
  const Fixture* fixture = find_by_id(game.fixtures, fixture_id);
  if (fixture == nullptr || !fixture->result) return "";
  return fmt::format("{} {}-{} {}", club_of_team(game, fixture->home), fixture->result->home_goals,
                     fixture->result->away_goals, club_of_team(game, fixture->away));
}

class FinishMatchMessage : public ::testing::Test {
 protected:
  void SetUp() override { start_new_game(); }

  void start_new_game() {
    NewGameOptions options;
    options.club_name = "Harbour Town";
    options.country = "Caledonia";
    options.difficulty = Difficulty::Easy;
    options.seed = 4711;
    ASSERT_TRUE(client.expect_ok<GameView>("new_game", {options}).has_value());
  }

  // Straight to the senior game: how the gateway was passed plays no part here.
  void found_senior_club() {
    client.slot->founder_draft_available = true;
    ASSERT_TRUE(client.expect_ok<GameView>("founder_draft_commit", {std::vector<std::uint64_t>{}, true}).has_value());
  }

  std::uint64_t kick_off() {
    const auto live = client.expect_ok<LiveMatchView>("start_match");
    return live ? live->fixture_id : 0;
  }

  CommandClient client;
};

TEST_F(FinishMatchMessage, WithoutNewsOfTheDayTheAnswerIsTheScoreLine) {
  struct Case {
    const char* phase;
    bool senior;
  };
  for (const Case c : {Case{"youth gateway, U16 games left", false}, Case{"senior", true}}) {
    SCOPED_TRACE(c.phase);
    start_new_game();
    if (c.senior) found_senior_club();
    const std::uint64_t fixture_id = kick_off();
    ASSERT_NE(fixture_id, 0u);
    const auto finished = client.expect_ok<FinishMatchResult>("finish_match");
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(client.slot->live_match.has_value());
    EXPECT_EQ(finished->match_view.match_id, fixture_id);
    const std::string line = stored_score_line(*client.slot, fixture_id);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(finished->message, line);
    EXPECT_EQ(finished->message,
              fmt::format("{} {}-{} {}", finished->match_view.home_name, finished->match_view.home_goals,
                          finished->match_view.away_goals, finished->match_view.away_name));
  }
}

// A result that reached the fixture while the match was open stands; the
// score line reports it and the table does not count the match again.
TEST_F(FinishMatchMessage, AResultStoredWhileTheMatchWasOpenIsTheOneReported) {
  found_senior_club();
  const std::uint64_t fixture_id = kick_off();
  ASSERT_NE(fixture_id, 0u);
  Fixture* fixture = find_by_id(client.slot->fixtures, fixture_id);
  ASSERT_NE(fixture, nullptr);
  fixture->result = MatchResult{.home_goals = 4, .away_goals = 2};
  const std::vector<Standings> table = client.slot->standings;

  const auto finished = client.expect_ok<FinishMatchResult>("finish_match");
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(finished->message, fmt::format("{} 4-2 {}", club_of_team(*client.slot, fixture->home),
                                           club_of_team(*client.slot, fixture->away)));
  EXPECT_EQ(finished->match_view.home_goals, 4);
  EXPECT_EQ(finished->match_view.away_goals, 2);
  EXPECT_EQ(client.slot->standings, table);
  EXPECT_FALSE(client.slot->live_match.has_value());
}

// The U16 side's last gateway game, played live, ends the gateway: the
// verdict is the answer instead of the score.
TEST_F(FinishMatchMessage, TheGatewayVerdictReplacesTheScoreLine) {
  std::optional<GameView> view = client.expect_ok<GameView>("get_state");
  for (int step = 0; step < 40 && view && view->gateway->played + 1 < view->gateway->total; ++step) {
    const auto advanced = client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
    ASSERT_TRUE(advanced.has_value());
    view = advanced->state;
  }
  ASSERT_TRUE(view.has_value());
  ASSERT_EQ(view->gateway->played + 1, view->gateway->total);

  const std::uint64_t fixture_id = kick_off();
  const auto finished = client.expect_ok<FinishMatchResult>("finish_match");
  ASSERT_TRUE(finished.has_value());
  EXPECT_TRUE(finished->message.starts_with("Gateway PASSED with ") || finished->message.starts_with("Gateway missed ("))
      << finished->message;
  EXPECT_NE(finished->message, stored_score_line(*client.slot, fixture_id));
}

}  // namespace
}  // namespace veldmark
