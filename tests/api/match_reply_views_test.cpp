/*
 * Checks the rows and views built for a match in progress and for a finished one.
 * lineup_player_row is tested alone first, for condition and the small attribute map.
 * live_match_view is then tested on the sample game's match, including its bench, clamped numbers,
 * fallbacks and two errors. Last come match_report_view and match_event_views, which must cope
 * with players who have left their team or the game.
 */
#include "api/match_reply_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/sample_game.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

TEST(LineupPlayerRow, ConditionLossCountsTheMatchMinute) {
  struct Case {
    std::uint8_t stamina;
    std::uint8_t minute;
    std::uint8_t condition;
    bool on_pitch;
    std::uint8_t shown;
  };
  // A full match costs 22 minus a ninth of the stamina, and never less than nothing: 117 gives 22
  // − 13 = 9, and 198 gives 0. That loss is scaled by minute / 90, rounded and taken from the
  // stored condition.
  const Case cases[] = {
      {0, 45, 100, true, 89},     // 22 × 45 / 90 = 11
      {0, 90, 100, true, 78},     // the whole 22
      {0, 45, 100, false, 100},   // off the pitch: as stored
      {198, 90, 70, true, 70},    // 22 − 22: nothing lost
      {255, 90, 70, true, 70},    // never a gain
      {117, 5, 100, true, 99},    // 9 × 5 / 90 = 0.5 rounds away from zero
      {0, 90, 10, true, 0},       // never below 0
      {0, 255, 100, true, 38},    // a minute past full time in a damaged save: 62
      {80, 0, 55, true, 55},
  };
  Player player = sample_game().players[0];
  for (const Case& c : cases) {
    player.attributes.stamina = c.stamina;
    player.condition = c.condition;
    const LineupPlayerView row = lineup_player_row(player, 0, c.minute, c.on_pitch, std::nullopt);
    // Braces turn the 8-bit values into int, since a stream would print them as characters.
    EXPECT_EQ(row.condition, c.shown) << int{c.stamina} << " stamina at minute " << int{c.minute};
  }
}

TEST(LineupPlayerRow, ShowsCodeInjuryRatingAndTheSmallAttributeMap) {
  GameState game = sample_game();
  const Player& keeper = game.players[1];
  LineupPlayerView row = lineup_player_row(keeper, keeper.injured_until_day, 30, true, 6.7f);
  EXPECT_EQ(row.position, "GK");
  EXPECT_EQ(row.name, "Bram Okonkwo-Lindqvist");
  EXPECT_FALSE(row.injured);
  EXPECT_EQ(row.rating, 6.7f);
  EXPECT_EQ(row.attributes, (AttributeMap{{"defending", 70}, {"goalkeeping", 12}, {"pace", 66}, {"passing", 61},
                                          {"shooting", 44}, {"stamina", 72}}));
  const Player& defender = game.players[0];
  // The day before injured_until_day still counts as injured, whereas the keeper above was asked
  // about on the day itself and is fit. An outfield player gets five attributes, without
  // goalkeeping.
  row = lineup_player_row(defender, defender.injured_until_day - 1, 30, false, std::nullopt);
  EXPECT_TRUE(row.injured);
  EXPECT_EQ(row.attributes.size(), 5u);
  EXPECT_FALSE(row.attributes.contains("goalkeeping"));
}

TEST(LiveMatchView, ReportsTheMatchInProgress) {
  GameState game = sample_game();
  // A substitute who came off: on the user's team, no longer in the line-up.
  Player substitute = game.players[0];
  substitute.id = 35;
  substitute.first_name = "Femke";
  substitute.condition = 64;
  game.players.push_back(substitute);
  // The bench is the user's team minus the line-up: 30 and 31 are playing and 999 has no player
  // record, which leaves 35. His condition stays at the stored 64, because minutes cost only those
  // on the pitch.
  game.teams[0].players = {30, 35, 31, 999};

  const LiveMatchView view = *live_match_view(game);
  EXPECT_EQ(view.fixture_id, 91u);
  EXPECT_EQ(view.competition, "Veldish Primary Division");
  EXPECT_EQ(view.home_name, "Kestrel Vale");
  EXPECT_EQ(view.away_name, "Harbour Town Athletic");
  EXPECT_EQ(view.away_color, "#2ecc71");
  EXPECT_EQ(view.home_possession, 45);
  EXPECT_EQ(view.minute, 60);
  EXPECT_FALSE(view.finished);
  EXPECT_FALSE(view.player_is_home);
  EXPECT_EQ(view.subs_remaining, 4);
  ASSERT_EQ(view.events.size(), 2u);
  EXPECT_EQ(view.events[1].kind, "booking");
  EXPECT_EQ(view.events[1].player, "Dario Okonkwo-Lindqvist");
  EXPECT_FALSE(view.events[0].player.has_value());

  ASSERT_EQ(view.lineup.size(), 2u);
  EXPECT_EQ(view.lineup[0].player_id, 30u);
  EXPECT_EQ(view.lineup[1].player_id, 31u);
  for (const LineupPlayerView& row : view.lineup) EXPECT_TRUE(row.rating.has_value());
  ASSERT_EQ(view.bench.size(), 1u);
  EXPECT_EQ(view.bench[0].player_id, 35u);
  EXPECT_EQ(view.bench[0].condition, 64);
  EXPECT_FALSE(view.bench[0].rating.has_value());
}

TEST(LiveMatchView, PossessionSubstitutionsAndFullTime) {
  struct Case {
    std::uint32_t weighted;
    std::uint32_t minutes;
    std::uint8_t subs_used;
    std::uint8_t minute;
    std::uint8_t possession;
    std::uint8_t subs_remaining;
    bool finished;
  };
  // Possession is weighted / minutes, cut to a whole number and capped at 100: 2'700 / 60 = 45,
  // and 5'000 / 90 = 55.6 gives 55. With no minutes it is 50, which avoids dividing by zero. Full
  // time starts at minute 90. Five substitutions are allowed, and 5 − 7 must give 0, not 254.
  const Case cases[] = {
      {0, 0, 0, 0, 50, 5, false},           // nothing counted yet
      {2'700, 60, 5, 89, 45, 0, false},
      {5'000, 90, 7, 90, 55, 0, true},      // more substitutions than allowed: none left, no wrap
      {4'000'000'000u, 1, 0, 255, 100, 5, true},
  };
  GameState game = sample_game();
  for (const Case& c : cases) {
    game.live_match->poss_weighted = c.weighted;
    game.live_match->poss_minutes = c.minutes;
    game.live_match->subs_used = c.subs_used;
    game.live_match->minute = c.minute;
    const LiveMatchView view = *live_match_view(game);
    EXPECT_EQ(view.home_possession, c.possession) << c.weighted;
    EXPECT_EQ(view.subs_remaining, c.subs_remaining) << int{c.subs_used};
    EXPECT_EQ(view.finished, c.finished) << int{c.minute};
  }
}

TEST(LiveMatchView, UsesTheU16SideBeforeTheDraftAndToleratesMissingRecords) {
  GameState game = sample_game();
  // Without a senior team the U16 side supplies the bench. An unknown team id then gives an empty
  // bench and cleared clubs give an empty name and a grey colour; neither is an error.
  game.player_team_senior.reset();
  EXPECT_EQ(live_match_view(game)->bench.size(), 1u);  // the U16 forward
  game.player_team_u16 = 999;
  EXPECT_TRUE(live_match_view(game)->bench.empty());
  game.clubs.clear();
  const LiveMatchView view = *live_match_view(game);
  EXPECT_EQ(view.home_name, "");
  EXPECT_EQ(view.home_color, "#666");
}

TEST(LiveMatchView, FailsWithoutAMatchOrItsFixture) {
  GameState game = sample_game();
  // Only the fixture is gone at first, so the match is found but its fixture is not. After the
  // reset both are gone, and the second message shows that the match is checked first.
  game.fixtures.pop_back();
  EXPECT_EQ(live_match_view(game).error(), "Match not found.");
  game.live_match.reset();
  EXPECT_EQ(live_match_view(game).error(), "No match in progress.");
}

TEST(MatchReport, CopiesTheResultAndNamesWhoIsStillThere) {
  GameState game = sample_game();
  game.players[3].team.reset();                                      // the rival left his team
  std::erase_if(game.players, [](const Player& p) { return p.id == 31; });  // the keeper left the game
  const Fixture& fixture = game.fixtures[0];
  const MatchReportView view = match_report_view(game, fixture, *fixture.result);
  EXPECT_EQ(view.match_id, 90u);
  EXPECT_EQ(view.home_name, "Harbour Town Athletic");
  EXPECT_EQ(view.away_name, "Kestrel Vale");
  EXPECT_EQ(view.home_goals, 2);
  EXPECT_EQ(view.stats, fixture.result->stats);
  ASSERT_EQ(view.events.size(), 3u);
  EXPECT_EQ(view.events[1].kind, "goal");
  EXPECT_EQ(view.events[1].player, "Åsa Okonkwo-Lindqvist");
  EXPECT_EQ(view.events[2].kind, "commentary");
  ASSERT_EQ(view.ratings.size(), 2u);
  EXPECT_EQ(view.ratings[0].player, "Åsa Okonkwo-Lindqvist");
  EXPECT_EQ(view.ratings[0].team_id, 20u);
  EXPECT_EQ(view.ratings[0].rating, 7.1f);
  // A rated player without a team keeps his row, with team id 0 in place of the missing one.
  EXPECT_EQ(view.ratings[1].team_id, 0u);
}

TEST(MatchEventViews, KindsAreLowerCaseWithoutSeparators) {
  const std::vector<MatchEvent> events = {
      {1, 20, std::nullopt, MatchEventKind::Goal, "g"},     {2, 20, std::nullopt, MatchEventKind::Chance, "c"},
      {3, 20, std::nullopt, MatchEventKind::Save, "s"},     {4, 20, std::nullopt, MatchEventKind::Booking, "b"},
      {5, 20, 777, MatchEventKind::RedCard, "r"},          {6, 20, std::nullopt, MatchEventKind::Injury, "i"},
      {7, 20, std::nullopt, MatchEventKind::Commentary, "x"}};
  std::vector<std::string> kinds;
  const std::vector<MatchEventView> views = match_event_views(sample_game(), events);
  // The kinds are collected in event order, so the list below checks both the spelling and that
  // the views keep the order of the events.
  for (const MatchEventView& view : views) kinds.push_back(view.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"goal", "chance", "save", "booking", "redcard", "injury", "commentary"}));
  EXPECT_FALSE(views[4].player.has_value());  // a player id without a record
}

}  // namespace
}  // namespace veldmark
