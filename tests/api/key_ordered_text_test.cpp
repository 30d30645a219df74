/*
 * Checks that writing a reply straight to text with its keys in order gives the same bytes as
 * building a JSON value and writing that compactly. value_text and key_ordered_text produce the
 * two forms, and the main test compares them over many kinds of reply. The others pin exact text
 * and the failure on invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "api/build_game_view.h"
#include "api/reply.h"
#include "json/writer.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// The value form written compactly: what the key-ordered text must equal.
std::string value_text(const Reply& reply) {
  // The streamed error() is evaluated only when the expectation fails, which is when an error
  // exists. EXPECT does not stop the function, so the early return keeps the empty value from
  // being read.
  auto value = reply_json(reply);
  EXPECT_TRUE(value.has_value()) << value.error();
  if (!value) return "";
  return json::write_compact(*value).value_or("");
}

std::string key_ordered_text(const Reply& reply) {
  std::string out;
  EXPECT_TRUE(append_reply_key_ordered(out, reply));
  return out;
}

LiveMatchView live_match_with_ratings() {
  LiveMatchView live{.fixture_id = 9, .competition = "Primary Division", .home_name = "Harbour \"Town\"",
                     .away_name = "Ålborg\n", .minute = 45};
  // 6.7 has no exact float form and NaN has no JSON number, so these ratings test how both writers
  // handle awkward numbers. The names above need escaping.
  const float ratings[] = {6.7f, 7.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float rating : ratings) {
    live.lineup.push_back(LineupPlayerView{.player_id = 3,
                                           .name = "Bram",
                                           .position = "GK",
                                           .rating = rating,
                                           .attributes = {{"pace", 3}, {"goalkeeping", 9}, {"defending", 1}}});
  }
  live.bench.push_back(LineupPlayerView{.player_id = 4, .rating = std::nullopt});
  live.events.push_back(MatchEventView{.minute = 12, .team_id = 2, .kind = "goal", .text = "Goal · 1-0"});
  return live;
}

TEST(KeyOrderedText, EqualsTheValueFormWrittenCompactly) {
  GameState game = sample_game();
  GameState bare = game;
  bare.gateway_competition.reset();
  bare.primary_division.reset();
  bare.u14_competition.reset();
  MatchReportView report{.match_id = 5, .home_name = "A", .away_name = "B"};
  report.ratings = {{"P", 1, 6.7f}, {"Q", 2, std::numeric_limits<float>::infinity()}};
  // The space after \x01 matters: a hex escape takes as many hex digits as follow, so it would
  // swallow the e of "end".
  report.events.push_back(MatchEventView{.minute = 90, .kind = "commentary", .text = "\x01 end", .player = "Q"});

  const std::pair<std::string, Reply> cases[] = {
      {"game view", build_game_view(game)},
      {"game view without competitions", build_game_view(bare)},
      {"advance", AdvanceDayResult{build_game_view(game), 17, "Advanced."}},
      {"live match", live_match_with_ratings()},
      {"finish", FinishMatchResult{report, build_game_view(game), "A 1-0 B"}},
      {"deal", DealResult{true, "Sold.", GameView{}}},
      {"contracts", ContractsView{{ContractRowView{.player_id = 1, .desired_wage = 400, .mood = std::nullopt}}}},
      {"saves", std::vector<SaveSlotSummary>{{.slot = "b"}, {.slot = "a_1", .day = 3}}},
      {"no saves", std::vector<SaveSlotSummary>{}},
      {"countries", std::vector<CountryTemplateView>{{"Iberia", "Iberian", "Huge", 20}}},
      {"host", HostStatus{true, 8777, {"http://localhost:8777"}}},
  };
  for (const auto& [name, reply] : cases) {
    EXPECT_EQ(key_ordered_text(reply), value_text(reply)) << name;
  }
}

TEST(KeyOrderedText, UnderscoreSortsBeforeLetters) {
  std::string out;
  // The initialiser gives the team before the rating, but the text has rating first, as the keys
  // are sorted.
  ASSERT_TRUE(append_key_ordered_text(out, MatchRatingView{"P", 1, 6.5f}));
  EXPECT_EQ(out, R"({"player":"P","rating":6.5,"team_id":1})");
  out.clear();
  ASSERT_TRUE(append_key_ordered_text(out, HostStatus{}));
  EXPECT_EQ(out, R"({"hosting":false,"port":0,"urls":[]})");
}

TEST(KeyOrderedText, TextThatIsNotUtf8FailsAtAnyDepth) {
  GameView view;
  // 0xC3 opens a two-byte UTF-8 character and nothing follows it. The second reply uses 0xFF,
  // which never occurs in UTF-8, as a map key inside a line-up row.
  view.inbox.push_back(InboxItem{3, "Bad", "half a character: \xc3", "system"});
  std::string out;
  EXPECT_FALSE(append_reply_key_ordered(out, Reply(view)));
  LiveMatchView live;
  live.lineup.push_back(LineupPlayerView{.attributes = {{"\xff", 1}}});
  out.clear();
  EXPECT_FALSE(append_reply_key_ordered(out, Reply(live)));
}

}  // namespace
}  // namespace veldmark
