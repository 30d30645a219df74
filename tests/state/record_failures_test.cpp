/*
 * Feeds damaged forms of the game's records to their readers and compares each failure message in
 * full. Every builder function takes the sample game, turns some of its records into JSON, and
 * returns a list of cases, most of which spoil a valid form in one place. A fixture class supplies
 * the game, and expect_failures runs a list through the reader stored in each case. The expected
 * texts depend on the declaration order, defaults and field counts of the records, so changing a
 * record means revisiting its cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/game_state_codec.h"
#include "state/record_forms.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// One damaged value, the reader to try it on and the message it must give.
struct FailureCase {
  // Shown in the trace when the case fails; it has no effect on the check.
  std::string what;
  Json value;
  // A plain function pointer, so that readers of different record types fit in one list. Each
  // instance of failure_of turns a typed reader into a function from JSON to text.
  std::string (*read)(const Json&);
  std::string expected;
};

// Covers the country and the profile nested in it. Where two fields are missing, the one declared
// first is named: id, not tier. Country has six fields, so five elements are too few and seven too
// many, and the two mistakes get different messages. The profile of 15 elements is placed inside a
// whole country and still reports its own struct name and count.
std::vector<FailureCase> country_cases(const GameState& game) {
  // Object form, the starting point for cases that drop or replace a key. The cases that cut or
  // extend use array_form instead, where a field is known by its position.
  const Json country = country_to_value(game.country);
  const Json profile = country_profile_to_value(game.country.profile);
  // A name for the chosen instance keeps the rows short, and as a constant it converts to the
  // pointer type of the read member.
  constexpr auto read_country = failure_of<country_from_value>;
  constexpr auto read_profile = failure_of<country_profile_from_value>;
  return {
      {"country lacking id and tier", without(country, {"id", "tier"}), read_country, "missing field `id`"},
      {"profile holding only size", Json{{"size", "Small"}}, read_profile, "missing field `population_scale`"},
      {"profile of 15 elements", with(country, "profile", resized(array_form(game.country.profile), 15)),
       read_country, "invalid length 15, expected struct CountryProfile with 16 elements"},
      {"country of 5 elements", resized(array_form(game.country), 5), read_country,
       "invalid length 5, expected struct Country with 6 elements"},
      {"country of 7 elements", resized(array_form(game.country), 7), read_country,
       "invalid length 7, expected fewer elements in array"},
      {"name as a number", with(country, "name", 3), read_country,
       "invalid type: integer `3`, expected a string"},
      {"tier in lower case", with(country, "tier", "full"), read_country,
       "unknown variant `full`, expected one of `Full`, `Lite`, `Background`"},
      {"country as null", nullptr, read_country, "invalid type: null, expected struct Country"},
      {"profile scale as a number", with(profile, "size", 1), read_profile,
       "invalid type: integer `1`, expected string or map"},
  };
}

// Covers players, staff and contracts. Present values are checked before absent ones are noticed,
// so an age of 300 is reported even though morale is gone. Keys are case sensitive: "Age" is an
// unknown key and leaves age missing. Null does not stand for an absent key, so a defaulted list
// refuses it. Wage is tried at 4294967296, one more than u32 can hold.
std::vector<FailureCase> people_cases(const GameState& game) {
  const Json player = player_to_value(game.players[0]);
  // Player has 28 fields, positions 0 to 27. The number in a "too short" message is the first
  // position that cannot be filled, not the size of the array. With 22 elements, positions 22, 23
  // and 24 take defaults and 25 fails; with 23 elements, 23 and 24 do and 25 fails again, so both
  // report 25. With 27 elements, position 27 has no default and the two numbers agree.
  const Json player_array = array_form(game.players[0]);
  // Staff has eight fields and the last has no default, so an array of seven fails at position 7.
  const Json staff_array = array_form(game.staff[0]);
  constexpr auto read_player = failure_of<player_from_value>;
  constexpr auto read_staff = failure_of<staff_member_from_value>;
  constexpr auto read_contract = failure_of<contract_from_value>;
  return {
      {"player lacking id and condition", without(player, {"id", "condition"}), read_player, "missing field `id`"},
      {"player lacking condition", without(player, {"condition"}), read_player, "missing field `condition`"},
      {"bad age before missing morale", with(without(player, {"morale"}), "age", 300), read_player,
       "invalid value: integer `300`, expected u8"},
      {"age only under a differently cased key", with(without(player, {"age"}), "Age", 17), read_player,
       "missing field `age`"},
      {"null under the defaulted secondary positions", with(player, "secondary_positions", nullptr), read_player,
       "invalid type: null, expected a sequence"},
      {"secondary position in view form", with(player, "secondary_positions", Json::array({"CD"})), read_player,
       "unknown variant `CD`, expected one of `Goalkeeper`, `WideDefender`, `CentralDefender`, "
       "`DefensiveMidfielder`, `CentralMidfielder`, `AttackingMidfielder`, `WideAttacker`, `CentralForward`"},
      {"distinct talent as 1", with(player, "distinct_talent", 1), read_player,
       "invalid type: integer `1`, expected a boolean"},
      {"first name as 5", with(player, "first_name", 5), read_player, "invalid type: integer `5`, expected a string"},
      {"attributes as 5", with(player, "attributes", 5), read_player,
       "invalid type: integer `5`, expected struct Attributes"},
      {"attributes of 11 elements", with(player, "attributes", resized(array_form(game.players[0].attributes), 11)),
       read_player, "invalid length 11, expected struct Attributes with 12 elements"},
      {"club as a string", with(player, "club", "10"), read_player, "invalid type: string \"10\", expected u64"},
      {"empty player array", Json::array(), read_player, "invalid length 0, expected struct Player with 28 elements"},
      // Position 6 has a default, so the first position that fails is 7.
      {"player array of 6", resized(player_array, 6), read_player,
       "invalid length 7, expected struct Player with 28 elements"},
      {"player array of 22", resized(player_array, 22), read_player,
       "invalid length 25, expected struct Player with 28 elements"},
      {"player array of 23", resized(player_array, 23), read_player,
       "invalid length 25, expected struct Player with 28 elements"},
      {"player array of 27", resized(player_array, 27), read_player,
       "invalid length 27, expected struct Player with 28 elements"},
      {"player array of 29", resized(player_array, 29), read_player,
       "invalid length 29, expected fewer elements in array"},
      {"staff array of 7", resized(staff_array, 7), read_staff,
       "invalid length 7, expected struct StaffMember with 8 elements"},
      {"staff role unknown", with(staff_member_to_value(game.staff[0]), "role", "Coach"), read_staff,
       "unknown variant `Coach`, expected one of `HeadCoach`, `AssistantCoach`, `YouthCoach`, `U16Coach`, "
       "`U14Coach`, `GoalkeeperCoach`, `FitnessMedical`, `Scout`, `YouthDevelopmentDirector`, "
       "`HeadOfRecruitment`, `DataAnalyst`, `GeneralManager`, `FinanceDirector`"},
      {"contract lacking status", without(contract_to_value(game.contracts[0]), {"status"}), read_contract,
       "missing field `status`"},
      {"wage beyond u32", with(contract_to_value(game.contracts[0]), "wage", 4294967296ULL), read_contract,
       "invalid value: integer `4294967296`, expected u32"},
      {"player list element as a number", Json::array({5}), failure_of<players_from_array>,
       "invalid type: integer `5`, expected struct Player"},
      {"positions list as null", nullptr, failure_of<positions_from_array>, "invalid type: null, expected a sequence"},
  };
}

// Covers clubs with their finance, ledger, stadiums and facilities. A default helps only when the
// key is absent, which the null cases for facilities, founding story and ledger show one by one.
// Reputation is tried at 256, one above u8. A ledger amount is an i64 in which negative numbers
// are allowed, as in -300000, but 2.5 is refused for its type instead of being rounded.
std::vector<FailureCase> club_cases(const GameState& game) {
  const Json club = club_to_value(game.clubs[0]);
  // Club has 16 fields. An array of 13 fails at position 13, and one of 17 has all its fields read
  // before the surplus element is refused.
  const Json club_array = array_form(game.clubs[0]);
  constexpr auto read_club = failure_of<club_from_value>;
  return {
      {"club lacking name and staff", without(club, {"name", "staff"}), read_club, "missing field `name`"},
      {"club lacking staff", without(club, {"staff"}), read_club, "missing field `staff`"},
      {"club lacking finance", without(club, {"finance"}), read_club, "missing field `finance`"},
      {"finance of 2 elements", with(club, "finance", Json::array({1000, 200})), read_club,
       "invalid length 2, expected struct Finance with 4 elements"},
      {"null under the defaulted facilities", with(club, "facilities", nullptr), read_club,
       "invalid type: null, expected a sequence"},
      {"null under the defaulted founding story", with(club, "founding_story", nullptr), read_club,
       "invalid type: null, expected a string"},
      {"null under the defaulted ledger", with(finance_to_value(game.clubs[0].finance), "ledger", nullptr),
       failure_of<finance_from_value>, "invalid type: null, expected a sequence"},
      {"reputation of 256", with(club, "reputation", 256), read_club, "invalid value: integer `256`, expected u8"},
      {"is_player_club as 1", with(club, "is_player_club", 1), read_club,
       "invalid type: integer `1`, expected a boolean"},
      {"empty club array", Json::array(), read_club, "invalid length 0, expected struct Club with 16 elements"},
      // The optional stadium at position 11 has no default in the array form.
      {"club array of 11", resized(club_array, 11), read_club,
       "invalid length 11, expected struct Club with 16 elements"},
      {"club array of 13", resized(club_array, 13), read_club,
       "invalid length 13, expected struct Club with 16 elements"},
      {"club array of 17", resized(club_array, 17), read_club, "invalid length 17, expected fewer elements in array"},
      {"ledger entry of 2 elements", Json::array({3, -300000}), failure_of<ledger_entry_from_value>,
       "invalid length 2, expected struct LedgerEntry with 3 elements"},
      {"fractional ledger amount", Json{{"day", 3}, {"amount", 2.5}, {"reason", "x"}},
       failure_of<ledger_entry_from_value>, "invalid type: floating point `2.5`, expected i64"},
      {"stadium as a string", "Quayside", failure_of<stadium_from_value>,
       "invalid type: string \"Quayside\", expected struct Stadium"},
      {"capacity beyond u32", with(stadium_to_value(game.stadiums[0]), "capacity", 4294967296ULL),
       failure_of<stadium_from_value>, "invalid value: integer `4294967296`, expected u32"},
      {"facility array of 4", Json::array({1, "GymStrength", 1, 1}), failure_of<facility_from_value>,
       "invalid length 4, expected fewer elements in array"},
      {"facility kind Gym", Json{{"id", 1}, {"kind", "Gym"}, {"level", 1}}, failure_of<facility_from_value>,
       "unknown variant `Gym`, expected one of `TrainingPitches`, `YouthAcademy`, `MedicalCentre`, "
       "`GymStrength`, `AnalyticsDept`, `ScoutingOffice`"},
  };
}

// Covers teams and their tactics. A team has five fields and tactics have eight, and each is tried
// both too short and too long. The enumeration texts must be the stored ones: "very_defensive" and
// "senior" are refused, and the message lists the accepted names in declaration order.
std::vector<FailureCase> team_cases(const GameState& game) {
  const Json team = team_to_value(game.teams[0]);
  // Taken out of the team so that the tactics reader can be called directly; the messages are
  // those of the tactics, with no mention of a team.
  const Json tactics = tactics_to_value(game.teams[0].tactics);
  const Json tactics_array = array_form(game.teams[0].tactics);
  constexpr auto read_team = failure_of<team_from_value>;
  constexpr auto read_tactics = failure_of<tactics_from_value>;
  // Puts one entry into an otherwise valid positions list, so the entry is the only thing that can
  // fail. An entry is a pair of u8 values: 5 is not a sequence, [1] is too short, [1,2,3] too
  // long, and [256,0] has the right shape but a value out of range. The lambda refers to the local
  // tactics and is used only while the list below is built.
  auto positions = [&](Json entry) { return with(tactics, "positions", Json::array({std::move(entry)})); };
  return {
      {"team lacking id and players", without(team, {"id", "players"}), read_team, "missing field `id`"},
      {"tactics holding only a lineup", Json{{"lineup", Json::array()}}, read_tactics, "missing field `formation`"},
      {"team array of 3", resized(array_form(game.teams[0]), 3), read_team,
       "invalid length 3, expected struct Team with 5 elements"},
      {"team array of 6", resized(array_form(game.teams[0]), 6), read_team,
       "invalid length 6, expected fewer elements in array"},
      {"tactics array of 5", resized(tactics_array, 5), read_tactics,
       "invalid length 5, expected struct Tactics with 8 elements"},
      {"tactics array of 9", resized(tactics_array, 9), read_tactics,
       "invalid length 9, expected fewer elements in array"},
      {"null under the defaulted lineup", with(tactics, "lineup", nullptr), read_tactics,
       "invalid type: null, expected a sequence"},
      {"null under the defaulted positions", with(tactics, "positions", nullptr), read_tactics,
       "invalid type: null, expected a sequence"},
      {"position entry as a number", positions(5), read_tactics, "invalid type: integer `5`, expected a tuple of size 2"},
      {"position entry of one element", positions(Json::array({1})), read_tactics,
       "invalid length 1, expected a tuple of size 2"},
      {"position entry of three elements", positions(Json::array({1, 2, 3})), read_tactics,
       "invalid length 3, expected fewer elements in array"},
      {"position coordinate of 256", positions(Json::array({256, 0})), read_tactics,
       "invalid value: integer `256`, expected u8"},
      {"mentality in view form", with(tactics, "mentality", "very_defensive"), read_tactics,
       "unknown variant `very_defensive`, expected one of `VeryDefensive`, `Defensive`, `Balanced`, `Attacking`, "
       "`VeryAttacking`"},
      {"team level in lower case", with(team, "level", "senior"), read_team,
       "unknown variant `senior`, expected one of `Senior`, `U16`, `U14`"},
  };
}

// Covers fixtures, results, events, ratings, statistics, tables and competitions. An empty object
// under the optional result does not mean "no result": only null or an absent key does, so {} is
// read as a result and fails on its first field. The fixture array of eight holds seven good
// values, ending in null for the result, so that nothing but the surplus element is wrong.
std::vector<FailureCase> match_cases(const GameState& game) {
  const Json fixture = fixture_to_value(game.fixtures[0]);
  // The first sample fixture must have been played: its result is dereferenced here without a
  // check.
  const Json result = match_result_to_value(*game.fixtures[0].result);
  // Uses the second event, so the sample result needs at least two.
  const Json event = match_event_to_value(game.fixtures[0].result->events[1]);
  constexpr auto read_fixture = failure_of<fixture_from_value>;
  constexpr auto read_result = failure_of<match_result_from_value>;
  // Replaces the ratings with a list of one entry. An entry pairs a u64 player with an f32 rating,
  // so -1 fails in the first place and null in the second. An object such as {"player":17} is no
  // substitute for the pair, which has only an array form.
  auto rating = [&](Json entry) { return with(result, "ratings", Json::array({std::move(entry)})); };
  return {
      {"fixture with an empty result", with(fixture, "result", Json::object()), read_fixture,
       "missing field `home_goals`"},
      {"fixture lacking round and home", without(fixture, {"round", "home"}), read_fixture, "missing field `round`"},
      {"fixture lacking away", without(fixture, {"away"}), read_fixture, "missing field `away`"},
      // The optional result has no default in the array form.
      {"fixture array of 6", Json::array({12, 5, 0, 7, 3, 4}), read_fixture,
       "invalid length 6, expected struct Fixture with 7 elements"},
      {"fixture array of 8", Json::array({12, 5, 0, 7, 3, 4, nullptr, 1}), read_fixture,
       "invalid length 8, expected fewer elements in array"},
      {"round beyond u32", with(fixture, "round", 4294967296ULL), read_fixture,
       "invalid value: integer `4294967296`, expected u32"},
      {"event lacking text", without(event, {"text"}), failure_of<match_event_from_value>, "missing field `text`"},
      {"event array of 4", Json::array({0, 3, nullptr, "Commentary"}), failure_of<match_event_from_value>,
       "invalid length 4, expected struct MatchEvent with 5 elements"},
      {"event kind unknown", with(event, "kind", "Foul"), failure_of<match_event_from_value>,
       "unknown variant `Foul`, expected one of `Goal`, `Chance`, `Save`, `Booking`, `RedCard`, `Injury`, "
       "`Commentary`"},
      {"result lacking ratings", without(result, {"ratings"}), read_result, "missing field `ratings`"},
      {"null ratings", with(result, "ratings", nullptr), read_result, "invalid type: null, expected a sequence"},
      {"rating of one element", rating(Json::array({17})), read_result,
       "invalid length 1, expected a tuple of size 2"},
      {"rating of no element", rating(Json::array()), read_result, "invalid length 0, expected a tuple of size 2"},
      {"rating of three elements", rating(Json::array({17, 6.5, 1})), read_result,
       "invalid length 3, expected fewer elements in array"},
      {"rating as an object", rating(Json{{"player", 17}}), read_result,
       "invalid type: map, expected a tuple of size 2"},
      {"rating of null", rating(Json::array({17, nullptr})), read_result, "invalid type: null, expected f32"},
      {"rating of a negative player", rating(Json::array({-1, 6.5})), read_result,
       "invalid value: integer `-1`, expected u64"},
      {"possession of 256", with(match_stats_to_value(game.fixtures[0].result->stats), "home_possession", 256),
       failure_of<match_stats_from_value>, "invalid value: integer `256`, expected u8"},
      {"negative points", with(table_row_to_value(game.standings[0].rows[0]), "points", -1),
       failure_of<table_row_from_value>, "invalid value: integer `-1`, expected u32"},
      {"null rows", with(standings_to_value(game.standings[0]), "rows", nullptr), failure_of<standings_from_value>,
       "invalid type: null, expected a sequence"},
      {"null participants", with(competition_to_value(game.competitions[0]), "participants", nullptr),
       failure_of<competition_from_value>, "invalid type: null, expected a sequence"},
      {"competition as a string", "League", failure_of<competition_from_value>,
       "invalid type: string \"League\", expected struct Competition"},
  };
}

// Covers the match in progress. Shots are u32 and the minute is u8, so -1 and 256 fail as values,
// while "yes" for a boolean fails as a type. With both fixture_id and subs_used gone, fixture_id
// is named, being declared earlier.
std::vector<FailureCase> live_match_cases(const GameState& game) {
  // The sample game must have a match in progress, since the optional is dereferenced unchecked
  // here and on the next line.
  const Json live = live_match_to_value(*game.live_match);
  // LiveMatch has 18 fields. An array of 15 reports 15, so the field at that position has no
  // default; an empty one fails at position 0, and 19 elements are one too many.
  const Json live_array = array_form(*game.live_match);
  constexpr auto read_live = failure_of<live_match_from_value>;
  return {
      {"live match lacking fixture_id and subs_used", without(live, {"fixture_id", "subs_used"}), read_live,
       "missing field `fixture_id`"},
      {"live match lacking poss_minutes", without(live, {"poss_minutes"}), read_live,
       "missing field `poss_minutes`"},
      {"null under the defaulted yellows", with(live, "yellows", nullptr), read_live,
       "invalid type: null, expected a sequence"},
      {"minute of 256", with(live, "minute", 256), read_live, "invalid value: integer `256`, expected u8"},
      {"negative shots", with(live, "home_shots", -1), read_live, "invalid value: integer `-1`, expected u32"},
      {"player_is_home as a string", with(live, "player_is_home", "yes"), read_live,
       "invalid type: string \"yes\", expected a boolean"},
      {"live match array of 15", resized(live_array, 15), read_live,
       "invalid length 15, expected struct LiveMatch with 18 elements"},
      {"empty live match array", Json::array(), read_live, "invalid length 0, expected struct LiveMatch with 18 elements"},
      {"live match array of 19", resized(live_array, 19), read_live,
       "invalid length 19, expected fewer elements in array"},
      {"live match as a string", "live", read_live, "invalid type: string \"live\", expected struct LiveMatch"},
  };
}

// Covers the inbox, objectives, scout reports and transfer offers. A boolean takes no number, so
// done as 1 is refused. The offer array can be made of plain integers because its fields accept
// them: the elements read well and only the surplus is reported. A field that refused its number
// would give its own message first.
std::vector<FailureCase> office_cases(const GameState& game) {
  const Json item = inbox_item_to_value(game.inbox[0]);
  const Json objective = objective_to_value(game.objectives[0]);
  // The object cases use the first report and the array case the second, so the sample needs two
  // scout reports.
  const Json report = scout_report_to_value(game.scout_reports[0]);
  // The fee is an i64. 9223372036854775808 is one above its maximum but still fits u64, so it is
  // reported as an integer out of range; the ULL suffix in the case keeps it unsigned. The id is a
  // u64, for which -1 is the matching mistake.
  const Json offer = transfer_offer_to_value(game.transfer_offers[0]);
  constexpr auto read_item = failure_of<inbox_item_from_value>;
  constexpr auto read_objective = failure_of<objective_from_value>;
  constexpr auto read_report = failure_of<scout_report_from_value>;
  constexpr auto read_offer = failure_of<transfer_offer_from_value>;
  return {
      {"inbox item lacking kind", without(item, {"kind"}), read_item, "missing field `kind`"},
      {"inbox item lacking day and kind", without(item, {"day", "kind"}), read_item, "missing field `day`"},
      {"inbox item array of 3", resized(array_form(game.inbox[0]), 3), read_item,
       "invalid length 3, expected struct InboxItem with 4 elements"},
      {"objective lacking done", without(objective, {"done"}), read_objective, "missing field `done`"},
      {"objective done as 1", with(objective, "done", 1), read_objective,
       "invalid type: integer `1`, expected a boolean"},
      // The optional scout has no default in the array form.
      {"scout report array of 7", resized(array_form(game.scout_reports[1]), 7), read_report,
       "invalid length 7, expected struct ScoutReport with 8 elements"},
      {"position fit as a number", with(report, "position_fit", 3), read_report,
       "invalid type: integer `3`, expected string or map"},
      {"confidence of 256", with(report, "confidence", 256), read_report, "invalid value: integer `256`, expected u8"},
      {"fractional fee", with(offer, "fee", 1.5), read_offer, "invalid type: floating point `1.5`, expected i64"},
      {"fee beyond i64", with(offer, "fee", 9223372036854775808ULL), read_offer,
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"negative offer id", with(offer, "id", -1), read_offer, "invalid value: integer `-1`, expected u64"},
      {"offer array of 5", Json::array({1, 2, 3, 4, 5}), read_offer, "invalid length 5, expected fewer elements in array"},
  };
}

// Covers the whole game and its id generator. Most cases replace one top-level key and expect the
// message of the reader below it: a 5 in the inbox is refused as an InboxItem, not as a GameState.
// An empty object and an empty array both leave the generator's field next unset, but the first
// reports a missing field and the second a length of 0.
std::vector<FailureCase> game_state_cases(const GameState& game) {
  const Json state = game_state_to_value(game);
  // GameState has 39 fields, positions 0 to 38. Adding one changes the count in these messages and
  // may move the position at which a cut array fails, so the sizes 38 and 40 must move with it.
  const Json state_array = array_form(game);
  constexpr auto read_game = failure_of<game_state_from_value>;
  constexpr auto read_ids = failure_of<id_gen_from_value>;
  return {
      {"game lacking version and founder_budget", without(state, {"version", "founder_budget"}), read_game,
       "missing field `version`"},
      {"game lacking founder_budget", without(state, {"founder_budget"}), read_game, "missing field `founder_budget`"},
      {"ids as an empty object", with(state, "ids", Json::object()), read_game, "missing field `next`"},
      {"ids as an empty array", with(state, "ids", Json::array()), read_game,
       "invalid length 0, expected struct IdGen with 1 element"},
      {"ids of two numbers", Json::array({1, 2}), read_ids, "invalid length 2, expected fewer elements in array"},
      {"ids as a string", "7", read_ids, "invalid type: string \"7\", expected struct IdGen"},
      {"game as a string", "game", read_game, "invalid type: string \"game\", expected struct GameState"},
      {"game as null", nullptr, read_game, "invalid type: null, expected struct GameState"},
      {"empty game array", Json::array(), read_game, "invalid length 0, expected struct GameState with 39 elements"},
      // Position 7 (rng_nonce) takes its default, position 8 does not.
      {"game array of 7", resized(state_array, 7), read_game,
       "invalid length 8, expected struct GameState with 39 elements"},
      {"game array of 38", resized(state_array, 38), read_game,
       "invalid length 38, expected struct GameState with 39 elements"},
      {"game array of 40", resized(state_array, 40), read_game, "invalid length 40, expected fewer elements in array"},
      {"number in the inbox", with(state, "inbox", Json::array({5})), read_game,
       "invalid type: integer `5`, expected struct InboxItem"},
      {"null under the defaulted facilities", with(state, "facilities", nullptr), read_game,
       "invalid type: null, expected a sequence"},
      {"version as a number", with(state, "version", 11), read_game, "invalid type: integer `11`, expected a string"},
      {"training_delegated as a string", with(state, "training_delegated", "true"), read_game,
       "invalid type: string \"true\", expected a boolean"},
      {"difficulty in view case", with(state, "difficulty", "Easy"), read_game,
       "unknown variant `Easy`, expected one of `easy`, `medium`, `hard`"},
      {"live match as a string", with(state, "live_match", "none"), read_game,
       "invalid type: string \"none\", expected struct LiveMatch"},
      // A failure deep inside travels up unchanged.
      {"bad rating deep inside", [&] {
         // The lambda is called on the spot and works on a copy, because state is const and other
         // rows start from it unspoiled.
         Json deep = state;
         // Reaches the rating in the first pair of the first fixture's result; index 1 is the
         // second half of the pair. The text "7.1" looks like a number but is a string, so f32
         // refuses it. The path needs a played first fixture with at least one rating in the
         // sample.
         deep["fixtures"][0]["result"]["ratings"][0][1] = "7.1";
         return deep;
       }(), read_game, "invalid type: string \"7.1\", expected f32"},
  };
}

// Runs every case even after a mismatch, since EXPECT does not stop the test, so one run shows all
// the messages that differ.
void expect_failures(const std::vector<FailureCase>& cases) {
  for (const auto& c : cases) {
    // The trace lasts until the end of the loop body and names the case; without it, a failure
    // would point to the same line whichever case was at fault.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.read(c.value), c.expected);
  }
}

// GoogleTest creates a new object of this class for each test, so each list is built from its own
// copy of the sample.
class RecordFailures : public ::testing::Test {
 protected:
  // Const, because the builders only read it; damage is done to the JSON made from it.
  const GameState game = sample_game();
};

// The list is a temporary that lives until the call returns, and its cases hold JSON values of
// their own.
TEST_F(RecordFailures, Country) { expect_failures(country_cases(game)); }
TEST_F(RecordFailures, PlayerStaffAndContract) { expect_failures(people_cases(game)); }
TEST_F(RecordFailures, ClubFinanceStadiumAndFacility) { expect_failures(club_cases(game)); }
TEST_F(RecordFailures, TeamAndTactics) { expect_failures(team_cases(game)); }
TEST_F(RecordFailures, CompetitionFixtureAndMatch) { expect_failures(match_cases(game)); }
TEST_F(RecordFailures, LiveMatch) { expect_failures(live_match_cases(game)); }
TEST_F(RecordFailures, InboxObjectiveScoutingAndOffers) { expect_failures(office_cases(game)); }
// The grouping follows the builders: one test per list, so a new builder needs a line here or its
// cases do not run.
TEST_F(RecordFailures, GameStateAndIds) { expect_failures(game_state_cases(game)); }

}  // namespace
}  // namespace veldmark
