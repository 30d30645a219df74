/*
 * Checks the JSON codec of the game state in both directions: records written to values and text,
 * and values read back into records. The round-trip tests send a whole sample game through; the
 * writing tests pin exact text and key order; the reading tests feed altered forms, with keys
 * removed, arrays cut short or literals written by hand, and compare the record that comes out.
 * Readers return a result that holds either the record or a failure sentence, so the tests assert
 * success, printing that sentence, before they look inside. Expected numbers often come straight
 * from the sample game, so a change to its data can break tests here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "state/game_state_codec.h"
#include "state/record_forms.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// A value that cannot be written fails the test but gives an empty string, so the caller runs on
// to its own comparison. EXPECT is used because ASSERT returns without a value and would not
// compile in a function that returns one.
std::string compact(const Json& value) {
  auto text = json::write_compact(value);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

// On bad text the failure shows the text itself, and the caller goes on with a null value, which
// the record reader then receives.
Json parsed(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Json());
}

// Keeps the object's own iteration order and does not sort, so that comparing the result with a
// list tests the order as well as the set of keys.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Works on its own copy, so the caller's game keeps its optionals. The five fields reset here are
// the same five that AbsentGameOptionalsAreWrittenAsNull looks up by key; a new optional in the
// game state belongs in both places.
GameState without_game_optionals(GameState game) {
  game.player_team_senior.reset();
  game.gateway_competition.reset();
  game.u14_competition.reset();
  game.primary_division.reset();
  game.live_match.reset();
  return game;
}

// Runs once with the five game optionals set and once with them empty, so both the value and the
// null branch are covered. This trip stays in memory and never becomes text; the next test adds
// that step.
TEST(GameStateRoundTrip, RecordToValueToRecordGivesAnEqualGame) {
  for (const GameState& game : {sample_game(), without_game_optionals(sample_game())}) {
    auto read = game_state_from_value(game_state_to_value(game));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, game);
  }
}

// Compares text with text, so a number that changes its form while being written, parsed or stored
// shows up even where two records would look alike. The seed above 2^53 in the sample makes a
// detour through a double visible here.
TEST(GameStateRoundTrip, ValueThroughTextAndRecordGivesTheSameText) {
  for (const GameState& game : {sample_game(), without_game_optionals(sample_game())}) {
    const std::string text = compact(game_state_to_value(game));
    auto read = game_state_from_value(parsed(text));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(compact(game_state_to_value(*read)), text);
  }
}

// Only the outermost record becomes positional: array_form writes each field with value_to_json,
// so the nested records keep the form that function gives them. Arrays nested inside arrays are
// covered by ArrayFormsFollowTheDeclarationOrder.
TEST(GameStateRoundTrip, ArrayFormOfTheWholeGameReadsLikeTheObjectForm) {
  const GameState game = sample_game();
  auto read = game_state_from_value(array_form(game));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, game);
}

// An empty optional keeps its key and gets null; it is not left out. The count of 39 therefore
// holds for a game without optionals too, and it must grow with each field added to the game
// state.
TEST(GameStateRoundTrip, AbsentGameOptionalsAreWrittenAsNull) {
  const Json value = game_state_to_value(without_game_optionals(sample_game()));
  EXPECT_EQ(value.size(), 39u);
  for (auto key : {"player_team_senior", "gateway_competition", "u14_competition", "primary_division", "live_match"}) {
    SCOPED_TRACE(key);
    // Must come before the lookup below: the value is const, so indexing cannot create a missing
    // key.
    ASSERT_TRUE(value.contains(key));
    EXPECT_TRUE(value[key].is_null());
  }
  // A record with a single field is still written as an object and not as the bare number 500.
  EXPECT_EQ(compact(value["ids"]), R"({"next":500})");
}

// The order is by the bytes of the key, not by declaration: a team declares id before club, yet
// club comes out first. Small records are compared as whole text, which also pins how empty lists
// and empty optionals look; the large ones are compared by their keys alone.
TEST(RecordWriting, KeysComeOutInByteOrder) {
  const GameState game = sample_game();
  // Leaves lineup and positions unset, so the expected text shows that empty lists are written as
  // [] and not dropped.
  Team team{.id = 7, .club = 3, .level = TeamLevel::U16, .players = {9},
            .tactics = {.formation = "4-3-3", .mentality = Mentality::Balanced, .pressing = 55,
                        .defensive_line = 50, .tempo = 55, .width = 55}};
  EXPECT_EQ(compact(team_to_value(team)),
            R"({"club":3,"id":7,"level":"U16","players":[9],"tactics":{"defensive_line":50,"formation":"4-3-3",)"
            R"("lineup":[],"mentality":"Balanced","positions":[],"pressing":55,"tempo":55,"width":55}})");
  // The second sample fixture has no result yet, which gives the null in the text.
  EXPECT_EQ(compact(fixture_to_value(game.fixtures[1])),
            R"({"away":20,"competition":82,"day":21,"home":23,"id":91,"result":null,"round":1})");
  EXPECT_EQ(compact(match_event_to_value(game.fixtures[0].result->events[0])),
            R"({"kind":"Commentary","minute":0,"player":null,"team":20,"text":"Kick-off!"})");
  // The second sample club leaves its stadium, ledger, facilities and founding story unset, so
  // this text shows null, [] and "" for them side by side.
  EXPECT_EQ(compact(club_to_value(game.clubs[1])),
            R"({"city":"Vale","country":1,"facilities":[],"finance":{"balance":2000000,"ledger":[],)"
            R"("transfer_budget":400000,"weekly_wages":30000},"founding_story":"","id":11,"identity":"SellingClub",)"
            R"("is_player_club":false,"name":"Kestrel Vale","primary_color":"#000000","reputation":40,)"
            R"("secondary_color":"#ffffff","short_name":"KV","stadium":null,"staff":[],"teams":[23]})");
  // The fifth sample player has no club, team or contract, and the three keys are expected all the
  // same.
  EXPECT_EQ(keys_of(player_to_value(game.players[4])),
            (std::vector<std::string>{"age", "attributes", "club", "condition", "contract", "country",
                                      "current_ability", "development_drive", "development_volatility",
                                      "distinct_talent", "first_name", "growth_speed", "id", "injured_until_day",
                                      "last_name", "morale", "peak_age_high", "peak_age_low", "position",
                                      "potential_ability", "role_flexibility", "season_minutes",
                                      "secondary_positions", "suspended_games", "tactical_adaptability",
                                      "talent_level", "team", "training_sensitivity"}));
  EXPECT_EQ(keys_of(live_match_to_value(*game.live_match)),
            (std::vector<std::string>{"away_goals", "away_lineup", "away_on_target", "away_shots", "events",
                                      "fixture_id", "home_goals", "home_lineup", "home_on_target", "home_shots",
                                      "minute", "player_appeared", "player_is_home", "poss_minutes",
                                      "poss_weighted", "sent_off", "subs_used", "yellows"}));
  // An underscore (0x5F) sorts before the lowercase letters, so player_team_u16 comes before
  // players, and scout_reports before scouting_pool. A sort that skipped underscores would give
  // another order.
  EXPECT_EQ(keys_of(game_state_to_value(game)),
            (std::vector<std::string>{
                "clubs", "competitions", "contracts", "country", "day", "difficulty", "draft_pool", "facilities",
                "fixtures", "founder_background", "founder_budget", "founder_draft_available", "founder_draft_done",
                "gateway_competition", "ids", "inbox", "live_match", "objectives", "phase", "player_club",
                "player_team_senior", "player_team_u14", "player_team_u16", "players", "primary_division",
                "rng_nonce", "scout_reports", "scouting_pool", "season_index", "stadiums", "staff", "standings",
                "teams", "training_delegated", "training_focus", "transfer_offers", "u14_competition", "version",
                "world_seed"}));
}

// A 32-bit 7.1 is really 7.099999904632568 once widened to a double, and that is what must be
// written; narrowing it again gives the same float. 7.0 keeps its ".0", so it stays a
// floating-point number in the text. Each rating is a two-element array of player id and value.
TEST(RecordWriting, RatingsAreWrittenAsTheirExactThirtyTwoBitValue) {
  MatchResult result{.ratings = {{17, 7.1f}, {18, 7.0f}}};
  const std::string text = compact(match_result_to_value(result));
  EXPECT_NE(text.find(R"("ratings":[[17,7.099999904632568],[18,7.0]])"), std::string::npos) << text;
  auto read = match_result_from_value(parsed(text));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->ratings, result.ratings);
}

// The sample seed is 2^53 + 1. A double cannot hold it and would round it to 9007199254740992, so
// the last digit 3 proves that the number stayed an integer.
TEST(RecordWriting, LargeSeedsStayIntegers) {
  const GameState game = sample_game();
  const std::string text = compact(country_to_value(game.country));
  EXPECT_NE(text.find(R"("seed":9007199254740993)"), std::string::npos) << text;
}

// Forms that the game never writes but reads, each with what it must give.
TEST(RecordReading, AbsentDefaultedFieldsTakeTheirDefaults) {
  const GameState game = sample_game();

  // The first sample player is used because it sets all seven of these fields, for instance 540
  // season minutes and 25 for injured_until_day. A zero or an empty field after reading can thus
  // only come from the default.
  auto player = player_from_value(without(player_to_value(game.players[0]),
                                          {"secondary_positions", "season_minutes", "injured_until_day",
                                           "suspended_games", "club", "team", "contract"}));
  ASSERT_TRUE(player.has_value()) << player.error();
  EXPECT_TRUE(player->secondary_positions.empty());
  EXPECT_EQ(player->season_minutes, 0u);
  EXPECT_EQ(player->injured_until_day, 0u);
  EXPECT_EQ(player->suspended_games, 0);
  EXPECT_FALSE(player->club || player->team || player->contract);

  auto club = club_from_value(without(club_to_value(game.clubs[0]), {"stadium", "facilities", "founding_story"}));
  ASSERT_TRUE(club.has_value()) << club.error();
  EXPECT_FALSE(club->stadium);
  EXPECT_TRUE(club->facilities.empty());
  EXPECT_EQ(club->founding_story, "");

  // player_team_u14 is a plain id, so its absence reads as 0, whereas the absent
  // player_team_senior reads as an empty optional. The sample sets all ten of the removed keys.
  auto state = game_state_from_value(without(
      game_state_to_value(game), {"rng_nonce", "player_team_u14", "facilities", "scouting_pool", "transfer_offers",
                                  "player_team_senior", "gateway_competition", "u14_competition", "primary_division",
                                  "live_match"}));
  ASSERT_TRUE(state.has_value()) << state.error();
  EXPECT_EQ(state->rng_nonce, 0u);
  EXPECT_EQ(state->player_team_u14, 0u);
  EXPECT_TRUE(state->facilities.empty() && state->scouting_pool.empty() && state->transfer_offers.empty());
  EXPECT_FALSE(state->player_team_senior || state->gateway_competition || state->u14_competition ||
               state->primary_division || state->live_match);

  // The sample has player 33 in both lists, so their being empty shows that the defaults were
  // used.
  auto live = live_match_from_value(without(live_match_to_value(*game.live_match), {"yellows", "sent_off"}));
  ASSERT_TRUE(live.has_value()) << live.error();
  EXPECT_TRUE(live->yellows.empty() && live->sent_off.empty());
}

// A null must have the same effect as a missing key, which the test above covers.
TEST(RecordReading, OptionalNullReadsAsNothingAndAValueAsItself) {
  const GameState game = sample_game();
  const Json player = player_to_value(game.players[0]);
  auto nulls = player_from_value(with(with(with(player, "club", nullptr), "team", nullptr), "contract", nullptr));
  ASSERT_TRUE(nulls.has_value()) << nulls.error();
  EXPECT_FALSE(nulls->club || nulls->team || nulls->contract);
  // No sample club has the id 12; the reader takes the number as it stands and does not look it
  // up.
  auto twelve = player_from_value(with(player, "club", 12));
  ASSERT_TRUE(twelve.has_value()) << twelve.error();
  EXPECT_EQ(twelve->club, std::optional<std::uint64_t>(12));

  auto state = game_state_from_value(with(with(game_state_to_value(game), "live_match", nullptr), "u14_competition",
                                          nullptr));
  ASSERT_TRUE(state.has_value()) << state.error();
  EXPECT_FALSE(state->live_match || state->u14_competition);
}

// Position alone decides which field a value goes to, so moving a member in a record's field list
// changes what these arrays mean. Most numbers within an array differ, so that two swapped fields
// would show.
TEST(RecordReading, ArrayFormsFollowTheDeclarationOrder) {
  // The first element is the id, although the written object starts with club. The tactics are an
  // array inside the array, and each position in them is a pair.
  auto team = team_from_value(parsed(R"([7, 3, "U14", [1, 2], ["4-4-2", "Defensive", 10, 20, 30, 40, [1], [[5, 6]]]])"));
  ASSERT_TRUE(team.has_value()) << team.error();
  EXPECT_EQ(*team, (Team{.id = 7, .club = 3, .level = TeamLevel::U14, .players = {1, 2},
                         .tactics = {.formation = "4-4-2", .mentality = Mentality::Defensive, .pressing = 10,
                                     .defensive_line = 20, .tempo = 30, .width = 40, .lineup = {1},
                                     .positions = {{5, 6}}}}));

  // Each number equals its place in the list, so the three checks below pin the first, ninth and
  // twelfth fields.
  auto attributes = attributes_from_value(parsed("[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]"));
  ASSERT_TRUE(attributes.has_value()) << attributes.error();
  EXPECT_EQ(attributes->passing, 1);
  EXPECT_EQ(attributes->decision_making, 9);
  EXPECT_EQ(attributes->goalkeeping, 12);

  // The last two entries are the same word, but the field decides its type: the fifteenth is read
  // as a Level, the sixteenth as a CountrySize.
  auto profile = country_profile_from_value(parsed(R"(["VeryLow", "Low", "MediumLow", "Medium", "MediumHigh",
      "High", "VeryHigh", "VeryLow", "Low", "MediumLow", "Medium", "MediumHigh", "High", "VeryHigh", "Medium",
      "Medium"])"));
  ASSERT_TRUE(profile.has_value()) << profile.error();
  EXPECT_EQ(profile->population_scale, Level::VeryLow);
  EXPECT_EQ(profile->league_reputation, Level::Low);
  EXPECT_EQ(profile->export_culture, Level::Medium);
  EXPECT_EQ(profile->size, CountrySize::Medium);

  auto entry = ledger_entry_from_value(parsed(R"([3, -300000, "Stadium expansion"])"));
  ASSERT_TRUE(entry.has_value()) << entry.error();
  EXPECT_EQ(*entry, (LedgerEntry{.day = 3, .amount = -300000, .reason = "Stadium expansion"}));

  auto stats = match_stats_from_value(parsed("[12, 8, 5, 3, 55]"));
  ASSERT_TRUE(stats.has_value()) << stats.error();
  EXPECT_EQ(*stats, (MatchStats{.home_shots = 12, .away_shots = 8, .home_on_target = 5, .away_on_target = 3,
                                .home_possession = 55}));

  // The kind of an inbox item is free text, unlike the kind of a match event, so a word the game
  // does not use is accepted.
  auto item = inbox_item_from_value(parsed(R"([9, "Title", "Body", "gossip"])"));
  ASSERT_TRUE(item.has_value()) << item.error();
  EXPECT_EQ(*item, (InboxItem{.day = 9, .title = "Title", .body = "Body", .kind = "gossip"}));

  // A fee is signed, so -5 is read and not refused as out of range.
  auto offer = transfer_offer_from_value(parsed("[1, 2, 3, -5]"));
  ASSERT_TRUE(offer.has_value()) << offer.error();
  EXPECT_EQ(*offer, (TransferOffer{.id = 1, .player = 2, .bidding_club = 3, .fee = -5}));

  // All 28 fields are given, with both lists nested and the three optional ids at the end as plain
  // numbers.
  auto player = player_from_value(parsed(R"([5, "Ana", "Bel", 1, 17, "Goalkeeper", ["WideDefender"],
      [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], 40, 80, 6, 50, 51, 52, 22, 30, 53, 54, 55, true, 60, 90,
      450, 12, 2, 10, 20, 30])"));
  ASSERT_TRUE(player.has_value()) << player.error();
  // Reuses the attributes read above, because the nested array holds the same twelve numbers.
  Player expected_player{.id = 5, .first_name = "Ana", .last_name = "Bel", .country = 1, .age = 17,
                         .position = Position::Goalkeeper, .secondary_positions = {Position::WideDefender},
                         .attributes = *attributes, .current_ability = 40, .potential_ability = 80,
                         .talent_level = 6, .growth_speed = 50, .development_drive = 51,
                         .training_sensitivity = 52, .peak_age_low = 22, .peak_age_high = 30,
                         .development_volatility = 53, .role_flexibility = 54, .tactical_adaptability = 55,
                         .distinct_talent = true, .morale = 60, .condition = 90, .season_minutes = 450,
                         .injured_until_day = 12, .suspended_games = 2, .club = 10, .team = 20, .contract = 30};
  EXPECT_EQ(*player, expected_player);

  auto live = live_match_from_value(parsed(R"([9, true, [1], [2], [1, 3], 45, 1, 2,
      [[45, 7, null, "Commentary", "Half time."]], 3, 4, 5, 6, 2250, 45, 1, [2], [4]])"));
  ASSERT_TRUE(live.has_value()) << live.error();
  EXPECT_EQ(*live, (LiveMatch{.fixture_id = 9, .player_is_home = true, .home_lineup = {1}, .away_lineup = {2},
                              .player_appeared = {1, 3}, .minute = 45, .home_goals = 1, .away_goals = 2,
                              .events = {{.minute = 45, .team = 7, .kind = MatchEventKind::Commentary,
                                          .text = "Half time."}},
                              .home_shots = 3, .away_shots = 4, .home_on_target = 5, .away_on_target = 6,
                              .poss_weighted = 2250, .poss_minutes = 45, .subs_used = 1, .yellows = {2},
                              .sent_off = {4}}));

  // The null stands for the missing club. It cannot be left out, since the ability and the age
  // after it would each move up one place.
  auto staff = staff_member_from_value(parsed(R"([4, "Ana", "Bel", 1, "Scout", null, 50, 40])"));
  ASSERT_TRUE(staff.has_value()) << staff.error();
  EXPECT_EQ(*staff, (StaffMember{.id = 4, .first_name = "Ana", .last_name = "Bel", .country = 1,
                                 .role = StaffRole::Scout, .ability = 50, .age = 40}));
}

// An array may stop early as long as the fields it lacks at the end have defaults. An empty
// optional further forward needs an explicit null to hold its place.
TEST(RecordReading, ShortArraysFillTheirDefaultedTail) {
  const GameState game = sample_game();

  // A club has 16 fields, so 14 elements cut off the facilities and the founding story, both of
  // which the first sample club sets.
  auto club14 = club_from_value(resized(array_form(game.clubs[0]), 14));
  ASSERT_TRUE(club14.has_value()) << club14.error();
  EXPECT_TRUE(club14->facilities.empty());
  EXPECT_EQ(club14->founding_story, "");
  Json club16 = array_form(game.clubs[0]);
  // Index 11 is the stadium. Four fields follow it, so it is set to null here and not cut off.
  club16[11] = nullptr;
  auto no_stadium = club_from_value(club16);
  ASSERT_TRUE(no_stadium.has_value()) << no_stadium.error();
  EXPECT_FALSE(no_stadium->stadium);

  auto finance = finance_from_value(Json::array({1000, 200, 0}));
  ASSERT_TRUE(finance.has_value()) << finance.error();
  EXPECT_EQ(*finance, (Finance{.balance = 1000, .weekly_wages = 200, .transfer_budget = 0}));

  // Tactics have eight fields: six elements lose both lists, seven lose only the positions. The
  // sample line-up is not empty, so the last check also shows that the seventh element was read.
  for (std::size_t length : {6u, 7u}) {
    auto tactics = tactics_from_value(resized(array_form(game.teams[0].tactics), length));
    ASSERT_TRUE(tactics.has_value()) << tactics.error();
    EXPECT_TRUE(tactics->positions.empty());
    EXPECT_EQ(tactics->lineup.empty(), length == 6);
  }

  // The same pattern with 18 fields: 16 elements lose both card lists, 17 keep the yellows.
  for (std::size_t length : {16u, 17u}) {
    auto live = live_match_from_value(resized(array_form(*game.live_match), length));
    ASSERT_TRUE(live.has_value()) << live.error();
    EXPECT_TRUE(live->sent_off.empty());
    EXPECT_EQ(live->yellows.empty(), length == 16);
  }

  auto fixture = fixture_from_value(Json::array({12, 5, 0, 7, 3, 4, nullptr}));
  ASSERT_TRUE(fixture.has_value()) << fixture.error();
  EXPECT_EQ(*fixture, (Fixture{.id = 12, .competition = 5, .round = 0, .day = 7, .home = 3, .away = 4}));

  auto event = match_event_from_value(Json::array({0, 3, nullptr, "Commentary", "Kick-off!"}));
  ASSERT_TRUE(event.has_value()) << event.error();
  EXPECT_EQ(*event, (MatchEvent{.minute = 0, .team = 3, .kind = MatchEventKind::Commentary, .text = "Kick-off!"}));

  // This sample report has no scout, so its array carries a null in the middle.
  auto report = scout_report_from_value(array_form(game.scout_reports[1]));
  ASSERT_TRUE(report.has_value()) << report.error();
  EXPECT_EQ(*report, game.scout_reports[1]);

  // Covers both forms of a record with one field. The nested braces build an object, because the
  // inner pair starts with a string.
  for (const Json& ids : {Json{{"next", 7}}, Json::array({7})}) {
    auto read = id_gen_from_value(ids);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->next, 7u);
  }
}

TEST(RecordReading, FieldsAreNotCheckedAgainstEachOther) {
  // Three players against one position, and no formation: the reader accepts each field by itself.
  Tactics tactics{.formation = "", .lineup = {1, 2, 3}, .positions = {{120, 40}}};
  auto read = tactics_from_value(tactics_to_value(tactics));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, tactics);

  // Ids that name nothing, a potential below the ability and an unknown inbox kind read as given.
  GameState game = sample_game();
  game.player_club = 999;
  game.players[0].current_ability = 90;
  game.players[0].potential_ability = 10;
  game.players[0].team = 12345;
  game.inbox[0].kind = "gossip";
  // All the odd values sit in one game, and comparing the whole state shows that none of them was
  // corrected or dropped.
  auto state = game_state_from_value(game_state_to_value(game));
  ASSERT_TRUE(state.has_value()) << state.error();
  EXPECT_EQ(*state, game);
}

// An extra key does not fail the read, but it is not kept either: it is gone once the record is
// written again.
TEST(RecordReading, UnknownKeysAreSkippedAndRatingsTakeAnyNumber) {
  const GameState game = sample_game();
  auto team = team_from_value(with(team_to_value(game.teams[0]), "name", "First team"));
  ASSERT_TRUE(team.has_value()) << team.error();
  EXPECT_EQ(*team, game.teams[0]);
  EXPECT_FALSE(team_to_value(*team).contains("name"));

  // Covers a fraction, a plain integer and a number too large for a float; the integer 7 must
  // become 7.0f and not be refused.
  auto result = match_result_from_value(
      with(match_result_to_value(*game.fixtures[0].result), "ratings", parsed("[[17,6.5],[18,7],[19,1e39]]")));
  ASSERT_TRUE(result.has_value()) << result.error();
  ASSERT_EQ(result->ratings.size(), 3u);
  EXPECT_EQ(result->ratings[0], (std::pair<std::uint64_t, float>{17, 6.5f}));
  EXPECT_EQ(result->ratings[1], (std::pair<std::uint64_t, float>{18, 7.0f}));
  // Beyond the 32-bit range the rating stops at the largest float, so the game can still be saved.
  EXPECT_EQ(result->ratings[2].second, std::numeric_limits<float>::max());
  // Goes through text once more, to show that the capped rating can be written and comes back
  // unchanged.
  auto again = match_result_from_value(parsed(compact(match_result_to_value(*result))));
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(again->ratings, result->ratings);
}

TEST(RecordReading, ValuesBuiltInCodeReadLikeParsedOnes) {
  // Plain int literals are held in signed storage; a non-negative one is still
  // a non-negative integer, and a negative one still out of range.
  const Json built = {{"id", 7}, {"club", 3}, {"level", "U14"}, {"players", {1, 2}},
                      {"tactics", {"", "Balanced", 0, 255, 1, 2}}};
  auto from_code = team_from_value(built);
  // Parsing the text gives the same numbers in the parser's own storage, so equal records mean
  // that the storage kind made no difference.
  auto from_text = team_from_value(parsed(compact(built)));
  ASSERT_TRUE(from_code.has_value()) << from_code.error();
  ASSERT_TRUE(from_text.has_value()) << from_text.error();
  EXPECT_EQ(*from_code, *from_text);
  EXPECT_EQ(team_from_value(with(built, "id", -7)).error(), "invalid value: integer `-7`, expected u64");
  // 2^40 does not fit into 32 bits, so this fails if an id is narrowed on the way in.
  EXPECT_TRUE(team_from_value(with(built, "club", std::int64_t{1} << 40)).has_value());
  // 256 is one above the u8 limit, the counterpart of the 255 accepted above.
  EXPECT_EQ(tactics_from_value(Json::array({"", "Balanced", 256, 0, 0, 0})).error(),
            "invalid value: integer `256`, expected u8");
}

TEST(RecordReading, ListReadersKeepTheArrayOrder) {
  const GameState game = sample_game();
  // WideAttacker stands in the list twice and must come back twice: the reader neither sorts nor
  // removes duplicates.
  auto positions = positions_from_array(parsed(R"(["WideAttacker","Goalkeeper","WideAttacker"])"));
  ASSERT_TRUE(positions.has_value()) << positions.error();
  EXPECT_EQ(*positions, (std::vector<Position>{Position::WideAttacker, Position::Goalkeeper, Position::WideAttacker}));

  auto players = players_from_array(value_to_json(game.players));
  ASSERT_TRUE(players.has_value()) << players.error();
  EXPECT_EQ(*players, game.players);
  auto staff = staff_from_array(value_to_json(game.staff));
  ASSERT_TRUE(staff.has_value()) << staff.error();
  EXPECT_EQ(*staff, game.staff);
  // An empty array is a valid list and gives an empty vector, not a failure.
  auto contracts = contracts_from_array(Json::array());
  ASSERT_TRUE(contracts.has_value()) << contracts.error();
  EXPECT_TRUE(contracts->empty());
}

}  // namespace
}  // namespace veldmark
