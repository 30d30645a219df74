// What finish_match says: the matchday's own news when the rest of the day
// has any, otherwise the score line "home 2-1 away" of the stored result.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

  void start_new_game(std::string club_name = "Harbour Town", std::string country = "Caledonia",
                      Difficulty difficulty = Difficulty::Easy, std::uint64_t seed = 4711) {
    NewGameOptions options;
    options.club_name = std::move(club_name);
    options.country = std::move(country);
    options.difficulty = difficulty;
    options.seed = seed;
    ASSERT_TRUE(client.expect_ok<GameView>("new_game", {options}).has_value());
  }

  // Plays matchdays at once until the U16 side has one gateway game left.
  void play_to_last_gateway_game() {
    std::optional<GameView> view = client.expect_ok<GameView>("get_state");
    for (int step = 0; step < 40 && view && view->gateway->played + 1 < view->gateway->total; ++step) {
      const auto advanced = client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
      ASSERT_TRUE(advanced.has_value());
      view = advanced->state;
    }
    ASSERT_TRUE(view.has_value());
    ASSERT_EQ(view->gateway->played + 1, view->gateway->total);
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
  play_to_last_gateway_game();
  const std::uint64_t fixture_id = kick_off();
  const auto finished = client.expect_ok<FinishMatchResult>("finish_match");
  ASSERT_TRUE(finished.has_value());
  EXPECT_TRUE(finished->message.starts_with("Gateway PASSED with ") || finished->message.starts_with("Gateway missed ("))
      << finished->message;
  EXPECT_NE(finished->message, stored_score_line(*client.slot, fixture_id));
}

// The end of the gateway clears the gateway's results, and a missed gateway
// releases the squad that played: the answer still reports the match as it
// was played, beside the verdict.
TEST_F(FinishMatchMessage, TheLastGatewayGameIsReportedWhateverTheVerdict) {
  struct Case {
    Difficulty difficulty;
    std::uint64_t seed;
    const char* verdict;
    const char* news;
    std::uint32_t season_index;
  };
  const Case cases[] = {
      {Difficulty::Medium, 6, "Gateway missed (16/18). Staff insight improves; retry the season.", "Lessons learned", 1},
      {Difficulty::Easy, 6, "Gateway missed (16/18). A stronger intake arrives — retry the season.",
          "A fresh intake arrives", 1},
      {Difficulty::Medium, 1, "Gateway PASSED with 26/18 points. The Founder Draft is unlocked.",
          "National recognition earned!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    start_new_game("Harbour Town Athletic", "Iberia", c.difficulty, c.seed);
    play_to_last_gateway_game();
    const std::uint64_t fixture_id = kick_off();
    ASSERT_TRUE(client.expect_ok<LiveMatchView>("sim_to", {std::uint8_t{90}}).has_value());
    const GameState at_the_whistle = *client.slot;
    const LiveMatch& played = *at_the_whistle.live_match;

    const auto finished = client.expect_ok<FinishMatchResult>("finish_match");
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->message, c.verdict);
    EXPECT_EQ(client.slot->season_index, c.season_index);
    EXPECT_TRUE(std::ranges::any_of(client.slot->inbox, [&](const InboxItem& item) { return item.title == c.news; }));

    const MatchReportView& report = finished->match_view;
    EXPECT_EQ(report.match_id, fixture_id);
    EXPECT_EQ(report.home_goals, played.home_goals);
    EXPECT_EQ(report.away_goals, played.away_goals);
    ASSERT_FALSE(report.events.empty());
    EXPECT_TRUE(report.events.back().text.starts_with("Full time: ")) << report.events.back().text;
    // Everybody on the pitch at the whistle is rated, home side first, by the
    // name he had then, released or not.
    std::vector<std::string> on_the_pitch;
    for (const auto* lineup : {&played.home_lineup, &played.away_lineup}) {
      for (const std::uint64_t id : *lineup) on_the_pitch.push_back(player_name(*find_by_id(at_the_whistle.players, id)));
    }
    std::vector<std::string> rated;
    for (const MatchRatingView& rating : report.ratings) rated.push_back(rating.player);
    EXPECT_EQ(rated, on_the_pitch);
  }
}

// The season ends only with the next advance, so the last matchday played
// live is answered like any other.
TEST_F(FinishMatchMessage, TheLastMatchdayOfTheSeasonIsReported) {
  found_senior_club();
  const auto open_senior_fixtures = [](const GameView& view) {
    const auto senior = std::ranges::find(view.squads, std::string("senior"), &SquadView::level);
    return std::ranges::count_if(view.fixtures, [&](const FixtureView& fixture) {
      return !fixture.played && (fixture.home_id == senior->team_id || fixture.away_id == senior->team_id);
    });
  };
  std::optional<GameView> view = client.expect_ok<GameView>("get_state");
  for (int step = 0; step < 60 && view && open_senior_fixtures(*view) > 1; ++step) {
    const auto advanced = client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
    ASSERT_TRUE(advanced.has_value());
    view = advanced->state;
  }
  ASSERT_TRUE(view.has_value());
  ASSERT_EQ(open_senior_fixtures(*view), 1);

  const std::uint64_t fixture_id = kick_off();
  const auto finished = client.expect_ok<FinishMatchResult>("finish_match");
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(finished->match_view.match_id, fixture_id);
  EXPECT_EQ(finished->message, stored_score_line(*client.slot, fixture_id));
  EXPECT_EQ(open_senior_fixtures(finished->state), 0);
}

}  // namespace
}  // namespace veldmark
