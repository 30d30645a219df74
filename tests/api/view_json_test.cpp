/*
 * Views become JSON in two forms, and these tests fix both. reply_body writes text with the
 * members in a set order, and reply_value builds a Json value whose keys come in byte order and
 * which is then written compactly. The helpers at the top turn a view into either form, and the
 * tests compare the results with exact strings or key lists. Both forms hold the same members,
 * write a missing value as null, and fail as a whole on text that is not UTF-8.
 */
#include "api/view_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "api/build_game_view.h"
#include "api/match_views.h"
#include "api/reply_views.h"
#include "json/reader.h"
#include "json/writer.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// A view that cannot be written fails the test here, and the empty string returned then fails the
// caller's comparison too. EXPECT is used because the ASSERT macros only work in functions that
// return void.
template <class T>
std::string text_of(const T& view) {
  auto body = reply_body(view);
  EXPECT_TRUE(body.has_value()) << body.error();
  return body.value_or("");
}

// The value form as the remote server writes it.
template <class T>
std::string remote_text_of(const T& view) {
  auto value = reply_value(view);
  EXPECT_TRUE(value.has_value()) << value.error();
  // EXPECT records the failure but does not stop, so the value must be tested before it is
  // dereferenced below.
  if (!value) return "";
  auto text = json::write_compact(*value);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

// The keys are returned in the order the object walks them, without sorting, so a test that
// compares the list checks the order as well as the names.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, member] : object.items()) keys.push_back(key);
  return keys;
}

template <class T>
std::vector<std::string> remote_keys(const T& view) {
  return keys_of(*reply_value(view));
}

// The values number the keys in byte order, from defending 1 to stamina 6, while the entries are
// given in another order. In the expected text the numbers then run from 1 to 6, which shows at a
// glance that the map was sorted.
AttributeMap goalkeeper_match_map() {
  return {{"pace", 3}, {"stamina", 6}, {"shooting", 5}, {"passing", 4}, {"defending", 1}, {"goalkeeping", 2}};
}

// Only the rating varies, so one row serves for a player with a rating, for a substitute without
// one, and for ratings that are not finite.
LineupPlayerView lineup_row(std::optional<float> rating) {
  return LineupPlayerView{.player_id = 31,
                          .name = "Bram Okonkwo",
                          .position = "GK",
                          .overall = 40,
                          .injured = false,
                          .condition = 88,
                          .rating = rating,
                          .attributes = goalkeeper_match_map()};
}

// A default view still writes all its members: lists as [], absent parts such as the stadium and
// the gateway as null, and schema_version as 1 rather than 0. The string is shared because the
// advance reply below nests the same view under "state".
const std::string empty_game_view_text =
    R"({"version":"","schema_version":1,"phase":"","difficulty":"","date_label":"","day":0,)"
    R"("club":{"id":0,"name":"","short_name":"","city":"","primary_color":"","secondary_color":"",)"
    R"("reputation":0,"identity":"","founding_story":"","stadium":null},)"
    R"("country":{"id":0,"name":"","adjective":"","size":"","league_size":0},)"
    R"("finance":{"balance":0,"weekly_wages":0,"transfer_budget":0,"ledger":[]},)"
    R"("training_focus":"","training_delegated":false,"gateway":null,"league":null,"u14":null,)"
    R"("squads":[],"fixtures":[],"inbox":[],"objectives":[],"facilities":[],"founder_draft_available":false})";

TEST(ViewText, GoldenCompactStrings) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;
  };
  // Potential, talent level, morale and the return date are left unset and must come out as null,
  // not be dropped. The attributes are listed out of order on purpose of the check: the expected
  // text has them from composure to work_rate.
  PlayerView hidden{.id = 31,
                    .name = "Bram Okonkwo",
                    .age = 17,
                    .position = "GK",
                    .overall = 41,
                    .condition = 100,
                    .attributes = {{"passing", 61},  {"dribbling", 58}, {"shooting", 44},        {"defending", 70},
                                   {"pace", 66},     {"strength", 59},  {"stamina", 72},         {"vision", 50},
                                   {"decision_making", 55}, {"work_rate", 80}, {"composure", 47}, {"goalkeeping", 12}},
                    .season_minutes = 540};
  // Each expected string fixes the order of the members as well as their values, so moving a
  // member in a writer breaks a case here. The "finish" case compares only the first 26
  // characters, just enough to show that match_view opens the reply and match_id opens match_view.
  const std::vector<Case> cases = {
      {"stadium", text_of(StadiumView{"Quayside Ground", 4'500, 35, "Small stadium", 1'200'000}),
       R"({"name":"Quayside Ground","capacity":4500,"quality":35,"stage":"Small stadium","upgrade_cost":1200000})"},
      {"stadium at the top tier", text_of(StadiumView{"Arena", 60'000, 90, "Elite stadium", std::nullopt}),
       R"({"name":"Arena","capacity":60000,"quality":90,"stage":"Elite stadium","upgrade_cost":null})"},
      {"table row with negative goal difference",
       text_of(TableRowView{23, "Kestrel Vale", false, 1, 0, 0, 1, 10, 13, -3, 0}),
       R"({"team_id":23,"name":"Kestrel Vale","is_player":false,"played":1,"won":0,"drawn":0,"lost":1,)"
       R"("gf":10,"ga":13,"gd":-3,"points":0})"},
      {"unplayed fixture",
       text_of(FixtureView{.match_id = 91, .competition = "Veldish Primary Division", .round = 1, .day = 21,
                           .home_id = 23, .away_id = 20, .home_name = "Kestrel Vale", .away_name = "TBD",
                           .home_color = "#000000", .away_color = "#666", .played = false, .is_player = true}),
       R"({"match_id":91,"competition":"Veldish Primary Division","round":1,"day":21,"home_id":23,"away_id":20,)"
       R"("home_name":"Kestrel Vale","away_name":"TBD","home_color":"#000000","away_color":"#666",)"
       R"("played":false,"home_goals":null,"away_goals":null,"is_player":true})"},
      {"player with hidden values", text_of(hidden),
       R"({"id":31,"name":"Bram Okonkwo","age":17,"position":"GK","overall":41,"potential":null,)"
       R"("talent_level":null,"morale":null,"condition":100,"attributes":{"composure":47,"decision_making":55,)"
       R"("defending":70,"dribbling":58,"goalkeeping":12,"pace":66,"passing":61,"shooting":44,"stamina":72,)"
       R"("strength":59,"vision":50,"work_rate":80},"distinct_talent":false,"season_minutes":540,)"
       R"("injured":false,"return_in_days":null})"},
      {"tactics", text_of(TacticsView{"4-3-3", "very_attacking", 55, 50, 55, 55, {30, 31}, {{50, 10}, {30, 40}}}),
       R"({"formation":"4-3-3","mentality":"very_attacking","pressing":55,"defensive_line":50,"tempo":55,)"
       R"("width":55,"lineup":[30,31],"positions":[[50,10],[30,40]]})"},
      {"empty tactics", text_of(TacticsView{}),
       R"({"formation":"","mentality":"","pressing":0,"defensive_line":0,"tempo":0,"width":0,"lineup":[],)"
       R"("positions":[]})"},
      {"finance with a negative balance",
       text_of(FinanceView{-125'000, 8'400, 50'000, {{14, -75'000, "Stadium expansion"}}}),
       R"({"balance":-125000,"weekly_wages":8400,"transfer_budget":50000,)"
       R"("ledger":[{"day":14,"amount":-75000,"reason":"Stadium expansion"}]})"},
      {"inbox item", text_of(InboxItem{14, "Win", "A first senior win.", "season"}),
       R"({"day":14,"title":"Win","body":"A first senior win.","kind":"season"})"},
      {"event without a player", text_of(MatchEventView{63, 23, "redcard", "Off he goes.", std::nullopt}),
       R"({"minute":63,"team_id":23,"kind":"redcard","text":"Off he goes.","player":null})"},
      {"goalkeeper on the pitch", text_of(lineup_row(6.7f)),
       R"({"player_id":31,"name":"Bram Okonkwo","position":"GK","overall":40,"injured":false,"condition":88,)"
       R"("rating":6.7,"attributes":{"defending":1,"goalkeeping":2,"pace":3,"passing":4,"shooting":5,"stamina":6}})"},
      {"substitute", text_of(lineup_row(std::nullopt)),
       R"({"player_id":31,"name":"Bram Okonkwo","position":"GK","overall":40,"injured":false,"condition":88,)"
       R"("rating":null,"attributes":{"defending":1,"goalkeeping":2,"pace":3,"passing":4,"shooting":5,"stamina":6}})"},
      {"whole rating", text_of(MatchRatingView{"Åsa Lind", 0, 7.0f}),
       R"({"player":"Åsa Lind","team_id":0,"rating":7.0})"},
      {"contract row on hard",
       text_of(ContractRowView{30, "Åsa Lind", "CD", 17, 60, 1'200, 4, 0, "expiring", true, 1'200, std::nullopt,
                               std::nullopt}),
       R"({"player_id":30,"name":"Åsa Lind","position":"CD","age":17,"overall":60,"wage":1200,"end_season":4,)"
       R"("seasons_left":0,"status":"expiring","renewable":true,"suggested_wage":1200,"desired_wage":null,)"
       R"("mood":null})"},
      {"save slot", text_of(SaveSlotSummary{"slot 1", "HTA", "HTA", 1, "0.1.12", 21, "senior"}),
       R"({"slot":"slot 1","label":"HTA","club_name":"HTA","schema_version":1,"game_version":"0.1.12",)"
       R"("day":21,"phase":"senior"})"},
      {"host status while not hosting", text_of(HostStatus{}), R"({"hosting":false,"port":0,"urls":[]})"},
      {"empty game view", text_of(GameView{}), empty_game_view_text},
      {"advance without a match of the user", text_of(AdvanceDayResult{.message = "A quiet day."}),
       R"({"state":)" + empty_game_view_text + R"(,"played_match_id":null,"message":"A quiet day."})"},
      {"finish", text_of(FinishMatchResult{.message = "Done."}).substr(0, 26), R"({"match_view":{"match_id":)"},
      {"no saves", text_of(std::vector<SaveSlotSummary>{}), "[]"},
      {"two country templates",
       text_of(std::vector<CountryTemplateView>{{"Iberia", "Iberian", "Huge", 20}, {"Caledonia", "Caledonian", "Small", 12}}),
       R"([{"name":"Iberia","adjective":"Iberian","size":"Huge","league_size":20},)"
       R"({"name":"Caledonia","adjective":"Caledonian","size":"Small","league_size":12}])"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(ViewText, EscapesOnlyQuotesBackslashesAndControlCharacters) {
  // The name mixes characters that need an escape with some that must pass unchanged: the slash,
  // the byte 0x7f and the letters outside ASCII.
  const StadiumView stadium{.name = "A \"B\" \\ C\nD\tE\x01/\x7f · Ü"};
  // The raw string stops before 0x7f because \x7f would stay four plain characters inside it. The
  // ordinary literal after it supplies the real byte and the closing quote.
  const std::string escaped = R"("A \"B\" \\ C\nD\tE\u0001/)" "\x7f · Ü\"";
  EXPECT_EQ(text_of(stadium),
            R"({"name":)" + escaped + R"(,"capacity":0,"quality":0,"stage":"","upgrade_cost":null})");
  // The name is escaped in the same way here; only the member order differs, with capacity now
  // ahead of name.
  EXPECT_EQ(remote_text_of(stadium),
            R"({"capacity":0,"name":)" + escaped + R"(,"quality":0,"stage":"","upgrade_cost":null})");
}

TEST(ViewText, RealsAreShortestInTheirOwnWidthAndNullWhenNotFinite) {
  struct Case {
    float rating;
    std::string desktop;
    std::string remote;
  };
  // 6.7 has no exact float. The text form writes the shortest digits that give the float back,
  // 6.7, while the value form widens it to a double first and so shows 6.699999809265137. 6.5 is
  // exact in both widths, and whole numbers keep their ".0".
  const Case cases[] = {
      {6.7f, "6.7", "6.699999809265137"},
      {6.5f, "6.5", "6.5"},
      {7.0f, "7.0", "7.0"},
      {0.0f, "0.0", "0.0"},
      {std::numeric_limits<float>::quiet_NaN(), "null", "null"},
      {std::numeric_limits<float>::infinity(), "null", "null"},
  };
  for (const Case& c : cases) {
    const MatchRatingView rating{"P", 1, c.rating};
    EXPECT_EQ(text_of(rating), R"({"player":"P","team_id":1,"rating":)" + c.desktop + "}") << c.desktop;
    EXPECT_EQ(remote_text_of(rating), R"({"player":"P","rating":)" + c.remote + R"(,"team_id":1})") << c.remote;
    // An optional rating that is present but not finite is null as well.
    const std::string optional_text = text_of(lineup_row(c.rating));
    // In this row the attributes follow the rating, so the comma marks the end of the number: a
    // longer one such as 6.75 would not match "6.7,".
    EXPECT_NE(optional_text.find("\"rating\":" + c.desktop + ","), std::string::npos) << optional_text;
  }
}

TEST(ViewText, TextThatIsNotUtf8IsAnErrorInBothFormsNeverAPartialBody) {
  GameView view;
  // 0xc3 starts a two-byte character in UTF-8, and here the string ends before the second byte.
  view.inbox.push_back(InboxItem{3, "Bad", "half a character: \xc3", "system"});
  EXPECT_EQ(reply_body(view).error(), json::invalid_utf8_message);
  EXPECT_EQ(reply_value(view).error(), json::invalid_utf8_message);
  // The first row is fine and the second is not. The answer must still be the error alone, with
  // nothing of the first row handed back.
  const std::vector<SaveSlotSummary> slots = {{.slot = "fine"}, {.slot = "\xff"}};
  EXPECT_EQ(reply_body(slots).error(), json::invalid_utf8_message);
  EXPECT_EQ(reply_value(slots).error(), json::invalid_utf8_message);
}

// A vector of rows becomes an array with nothing around it, empty or not. A view that merely holds
// a list stays an object, as the contracts view at the end shows with its "rows" member.
TEST(ViewValue, ListRepliesAreBareArrays) {
  const std::vector<SaveSlotSummary> none;
  EXPECT_EQ(*reply_value(none), Json::array());
  const std::vector<SaveSlotSummary> two = {{.slot = "a"}, {.slot = "b"}};
  const Json value = *reply_value(two);
  ASSERT_TRUE(value.is_array());
  ASSERT_EQ(value.size(), 2u);
  EXPECT_EQ(value[1]["slot"], "b");
  EXPECT_EQ(*reply_value(ContractsView{}), Json::parse(R"({"rows":[]})"));
}

// Default views are enough for most of these lists, because a member without a value is still
// written, as null. The sample game is needed for the nested player further down, who must exist
// to be looked at.
TEST(ViewValue, KeysComeInByteOrderAtEveryDepth) {
  using Keys = std::vector<std::string>;
  const GameView game_view = build_game_view(sample_game());
  EXPECT_EQ(remote_keys(game_view),
            (Keys{"club", "country", "date_label", "day", "difficulty", "facilities", "finance", "fixtures",
                  "founder_draft_available", "gateway", "inbox", "league", "objectives", "phase", "schema_version",
                  "squads", "training_delegated", "training_focus", "u14", "version"}));
  EXPECT_EQ(remote_keys(LiveMatchView{}),
            (Keys{"away_color", "away_goals", "away_name", "away_on_target", "away_shots", "bench", "competition",
                  "events", "finished", "fixture_id", "home_color", "home_goals", "home_name", "home_on_target",
                  "home_possession", "home_shots", "lineup", "minute", "player_is_home", "subs_remaining"}));
  EXPECT_EQ(remote_keys(MatchEventView{}), (Keys{"kind", "minute", "player", "team_id", "text"}));
  EXPECT_EQ(keys_of((*reply_value(MatchReportView{}))["stats"]),
            (Keys{"away_on_target", "away_shots", "home_on_target", "home_possession", "home_shots"}));
  EXPECT_EQ(remote_keys(MatchRatingView{}), (Keys{"player", "rating", "team_id"}));
  EXPECT_EQ(remote_keys(FinishMatchResult{}), (Keys{"match_view", "message", "state"}));
  EXPECT_EQ(remote_keys(AdvanceDayResult{}), (Keys{"message", "played_match_id", "state"}));
  EXPECT_EQ(remote_keys(ContractRowView{}),
            (Keys{"age", "desired_wage", "end_season", "mood", "name", "overall", "player_id", "position", "renewable",
                  "seasons_left", "status", "suggested_wage", "wage"}));
  EXPECT_EQ(remote_keys(SaveSlotSummary{}),
            (Keys{"club_name", "day", "game_version", "label", "phase", "schema_version", "slot"}));
  EXPECT_EQ(remote_keys(DealResult{}), (Keys{"accepted", "message", "state"}));
  EXPECT_EQ(remote_keys(TransferMarketView{}), (Keys{"budget", "incoming", "targets"}));
  EXPECT_EQ(remote_keys(ScoutingView{}), (Keys{"balance", "prospects", "scout_cost"}));
  // Nested records and the attribute map as well.
  const Json player = (*reply_value(game_view))["squads"][0]["players"][0];
  EXPECT_EQ(keys_of(player).front(), "age");
  EXPECT_EQ(keys_of(player["attributes"]).front(), "composure");
  EXPECT_EQ(keys_of((*reply_value(lineup_row(1.0f)))["attributes"]),
            (Keys{"defending", "goalkeeping", "pace", "passing", "shooting", "stamina"}));
}

TEST(ViewValue, HoldsTheSameMembersAsTheTextForm) {
  GameState game = sample_game();
  const GameView view = build_game_view(game);
  const std::string text = text_of(view);
  // The two forms order their members differently, so they are compared as parsed values and not
  // as strings.
  EXPECT_EQ(*json::parse(text), *reply_value(view));
  // A find that returns 0 means the text begins with this piece, which ties the member order to a
  // game with real content.
  EXPECT_EQ(text.find(R"({"version":"0.1.11","schema_version":1,"phase":"senior","difficulty":"hard",)"
                      R"("date_label":"Season 3 · Week 3","day":21,"club":{"id":10,)"),
            0u);

  // Without these ids the view has no gateway, league or U14 part to build. The rest of the game
  // stays, so the squads still follow the three nulls.
  game.gateway_competition.reset();
  game.primary_division.reset();
  game.u14_competition.reset();
  const GameView bare = build_game_view(game);
  EXPECT_NE(text_of(bare).find(R"("training_delegated":true,"gateway":null,"league":null,"u14":null,"squads":[)"),
            std::string::npos);
  const Json value = *reply_value(bare);
  for (const char* key : {"gateway", "league", "u14"}) {
    // A missing key and a null one are different to a client, so presence is checked before the
    // value.
    ASSERT_TRUE(value.contains(key)) << key;
    EXPECT_TRUE(value[key].is_null()) << key;
  }
}

}  // namespace
}  // namespace veldmark
