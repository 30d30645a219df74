/*
 * Holds the value records that make up one snapshot of the game, with GameView outermost and the
 * others nested in it by value. A ViewFields specialisation for each record pairs text keys with
 * member pointers, so generic code can walk a record without knowing its type. The member defaults
 * describe an empty record, which a builder then fills. A new member needs an entry in its
 * record's field list as well, because the code still compiles when that entry is left out.
 */
#pragma once

// The game view: the whole game as the interface shows it, and the records
// nested in it. Every record owns copies of its texts and lists, so a view
// stays valid after the game changes. Enumerations arrive as ready-made texts.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/view_json.h"
#include "state/club_codec.h"
#include "state/club.h"
#include "state/inbox.h"
#include "state/objective.h"
#include "state/office_codec.h"

namespace veldmark {

// Attribute name to value, kept in byte order of the names.
using AttributeMap = SortedTextMap<std::uint8_t>;

// The default is an unnamed stadium with no capacity and no upgrade on offer.
struct StadiumView {
  std::string name{};
  std::uint32_t capacity = 0;
  std::uint8_t quality = 0;
  std::string stage{};
  // Nothing at the top tier.
  std::optional<std::int64_t> upgrade_cost{};
};

struct ClubView {
  std::uint64_t id = 0;
  std::string name{};
  std::string short_name{};
  std::string city{};
  std::string primary_color{};
  std::string secondary_color{};
  std::uint8_t reputation = 0;
  std::string identity{};
  std::string founding_story{};
  // Optional, so a club can be shown without a stadium; test it before reading capacity or upgrade
  // cost.
  std::optional<StadiumView> stadium{};
};

struct CountryView {
  std::uint64_t id = 0;
  std::string name{};
  std::string adjective{};
  std::string size{};
  std::uint32_t league_size = 0;
};

// The three amounts are signed 64-bit, so a balance below zero can be shown as it is.
struct FinanceView {
  std::int64_t balance = 0;
  std::int64_t weekly_wages = 0;
  std::int64_t transfer_budget = 0;
  // Newest first.
  std::vector<LedgerEntry> ledger{};
};

// One row type serves the gateway table, the league table and the U14 table, and is also what
// standings_table_view returns. The position is not stored: it follows from the row's place in the
// list, so the order of the rows must be kept.
struct TableRowView {
  std::uint64_t team_id = 0;
  std::string name{};
  bool is_player = false;
  std::uint32_t played = 0;
  std::uint32_t won = 0;
  std::uint32_t drawn = 0;
  std::uint32_t lost = 0;
  std::uint32_t gf = 0;
  std::uint32_t ga = 0;
  // Signed, unlike gf and ga, because a goal difference can be negative: 10 scored and 12 conceded
  // is −2.
  std::int32_t gd = 0;
  std::uint32_t points = 0;
};

// The totals stand beside the table as separate numbers. The record does not derive one from
// another, so whoever fills it must keep played in step with wins, draws and losses.
struct GatewayView {
  std::uint32_t played = 0;
  std::uint32_t total = 0;
  std::uint32_t points = 0;
  std::uint32_t points_target = 0;
  std::uint32_t wins = 0;
  std::uint32_t draws = 0;
  std::uint32_t losses = 0;
  std::string status{};
  std::vector<TableRowView> table{};
};

// Used for both `league` and `u14` in GameView, so a change here reaches both.
struct LeagueView {
  std::string name{};
  // In table order, which is what gives player_position its meaning: position 1 is the first row,
  // at index 0.
  std::vector<TableRowView> table{};
  // 1-based; nothing when the user's team has no row.
  std::optional<std::uint32_t> player_position{};
};

struct TacticsView {
  std::string formation{};
  std::string mentality{};
  std::uint8_t pressing = 0;
  std::uint8_t defensive_line = 0;
  std::uint8_t tempo = 0;
  std::uint8_t width = 0;
  // Player ids rather than copies of the players; the names and ratings are found in the
  // PlayerView records of the squad.
  std::vector<std::uint64_t> lineup{};
  // A separate list from lineup; the record itself does not force the two to have the same length.
  std::vector<std::pair<std::uint8_t, std::uint8_t>> positions{};
};

struct PlayerView {
  std::uint64_t id = 0;
  std::string name{};
  std::uint8_t age = 0;
  std::string position{};
  std::uint8_t overall = 0;
  // The three hidden values: nothing when the difficulty hides them.
  std::optional<std::uint8_t> potential{};
  // Empty is not the same as 0: a reader must show a hidden value as unknown, not as the lowest
  // rating.
  std::optional<std::uint8_t> talent_level{};
  std::optional<std::uint8_t> morale{};
  std::uint8_t condition = 0;
  AttributeMap attributes{};
  bool distinct_talent = false;
  std::uint32_t season_minutes = 0;
  bool injured = false;
  // Separate from `injured`, so a player can be marked injured with no number of days given, and 0
  // days stays distinct from no answer.
  std::optional<std::uint32_t> return_in_days{};
};

// Ties one team's tactics and players together under its id. GameView holds a list of these, so a
// squad should be picked by team_id, not by its place in the list.
struct SquadView {
  std::uint64_t team_id = 0;
  std::string level{};
  TacticsView tactics{};
  std::vector<PlayerView> players{};
};

// Names and colours are copied in beside the ids, so a fixture can be drawn without looking up
// either team, and a missing team can still carry a placeholder such as the "TBD" of
// team_club_name.
struct FixtureView {
  std::uint64_t match_id = 0;
  std::string competition{};
  std::uint32_t round = 0;
  std::uint32_t day = 0;
  std::uint64_t home_id = 0;
  std::uint64_t away_id = 0;
  std::string home_name{};
  std::string away_name{};
  std::string home_color{};
  std::string away_color{};
  bool played = false;
  // Optional, so a goalless draw, with 0 on both sides, differs from a match that has no score
  // yet.
  std::optional<std::uint8_t> home_goals{};
  std::optional<std::uint8_t> away_goals{};
  bool is_player = false;
};

// Level and max_level travel together, so progress can be shown as a fraction without a table of
// limits on the reader's side.
struct FacilityView {
  std::string kind{};
  std::string name{};
  std::uint8_t level = 0;
  std::uint8_t max_level = 0;
  std::string effect{};
  // Nothing at the top level.
  std::optional<std::int64_t> upgrade_cost{};
};

// The record that most commands in this group of operations answer with after a change. It is a
// copy, not a window on the game: editing it changes nothing in the GameState, and a later command
// needs a new one.
struct GameView {
  std::string version{};
  // Starts at 1 rather than 0, so a view whose builder leaves it alone still carries a usable
  // number.
  std::uint32_t schema_version = 1;
  std::string phase{};
  std::string difficulty{};
  std::string date_label{};
  std::uint32_t day = 0;
  ClubView club{};
  CountryView country{};
  FinanceView finance{};
  std::string training_focus{};
  bool training_delegated = false;
  // The gateway, the league and the U14 league are optional independently of each other, so test
  // each one on its own rather than inferring it from the phase.
  std::optional<GatewayView> gateway{};
  std::optional<LeagueView> league{};
  std::optional<LeagueView> u14{};
  std::vector<SquadView> squads{};
  std::vector<FixtureView> fixtures{};
  std::vector<InboxItem> inbox{};
  std::vector<Objective> objectives{};
  std::vector<FacilityView> facilities{};
  bool founder_draft_available = false;
};

// The tuple is a compile-time constant of keys and member pointers, so it needs no StadiumView
// object. A misspelt member fails to compile, but a misspelt key does not and simply changes the
// output name. Each specialisation must be declared before code that would instantiate ViewFields
// for that type, which is why they stand in the header beside the records.
template <>
struct ViewFields<StadiumView> {
  using V = StadiumView;
  static constexpr auto fields = std::tuple{
      view_field("name", &V::name), view_field("capacity", &V::capacity), view_field("quality", &V::quality),
      view_field("stage", &V::stage), view_field("upgrade_cost", &V::upgrade_cost)};
};

template <>
struct ViewFields<ClubView> {
  using V = ClubView;
  static constexpr auto fields = std::tuple{
      view_field("id", &V::id),
      view_field("name", &V::name),
      view_field("short_name", &V::short_name),
      view_field("city", &V::city),
      view_field("primary_color", &V::primary_color),
      view_field("secondary_color", &V::secondary_color),
      view_field("reputation", &V::reputation),
      view_field("identity", &V::identity),
      view_field("founding_story", &V::founding_story),
      view_field("stadium", &V::stadium)};
};

template <>
struct ViewFields<CountryView> {
  using V = CountryView;
  static constexpr auto fields =
      std::tuple{view_field("id", &V::id), view_field("name", &V::name), view_field("adjective", &V::adjective),
                 view_field("size", &V::size), view_field("league_size", &V::league_size)};
};

template <>
struct ViewFields<FinanceView> {
  using V = FinanceView;
  static constexpr auto fields =
      std::tuple{view_field("balance", &V::balance), view_field("weekly_wages", &V::weekly_wages),
                 view_field("transfer_budget", &V::transfer_budget), view_field("ledger", &V::ledger)};
};

// These keys apply to rows in the gateway, league and U14 tables alike, so renaming one changes
// all three.
template <>
struct ViewFields<TableRowView> {
  using V = TableRowView;
  static constexpr auto fields = std::tuple{
      view_field("team_id", &V::team_id), view_field("name", &V::name), view_field("is_player", &V::is_player),
      view_field("played", &V::played),   view_field("won", &V::won),   view_field("drawn", &V::drawn),
      view_field("lost", &V::lost),       view_field("gf", &V::gf),     view_field("ga", &V::ga),
      view_field("gd", &V::gd),           view_field("points", &V::points)};
};

template <>
struct ViewFields<GatewayView> {
  using V = GatewayView;
  static constexpr auto fields = std::tuple{
      view_field("played", &V::played),
      view_field("total", &V::total),
      view_field("points", &V::points),
      view_field("points_target", &V::points_target),
      view_field("wins", &V::wins),
      view_field("draws", &V::draws),
      view_field("losses", &V::losses),
      view_field("status", &V::status),
      view_field("table", &V::table)};
};

// The same keys describe the league and the U14 league; only the key in GameView's own list tells
// the two apart.
template <>
struct ViewFields<LeagueView> {
  using V = LeagueView;
  static constexpr auto fields = std::tuple{view_field("name", &V::name), view_field("table", &V::table),
                                            view_field("player_position", &V::player_position)};
};

// TacticsInput, which set_tactics takes, is a different type, so a change to these fields should
// be checked against it too.
template <>
struct ViewFields<TacticsView> {
  using V = TacticsView;
  static constexpr auto fields = std::tuple{
      view_field("formation", &V::formation),
      view_field("mentality", &V::mentality),
      view_field("pressing", &V::pressing),
      view_field("defensive_line", &V::defensive_line),
      view_field("tempo", &V::tempo),
      view_field("width", &V::width),
      view_field("lineup", &V::lineup),
      view_field("positions", &V::positions)};
};

// The optional members are listed like the rest. Whether a value is present is carried by the
// member's type, so hiding one means leaving it empty, not dropping its entry.
template <>
struct ViewFields<PlayerView> {
  using V = PlayerView;
  static constexpr auto fields = std::tuple{
      view_field("id", &V::id),
      view_field("name", &V::name),
      view_field("age", &V::age),
      view_field("position", &V::position),
      view_field("overall", &V::overall),
      view_field("potential", &V::potential),
      view_field("talent_level", &V::talent_level),
      view_field("morale", &V::morale),
      view_field("condition", &V::condition),
      view_field("attributes", &V::attributes),
      view_field("distinct_talent", &V::distinct_talent),
      view_field("season_minutes", &V::season_minutes),
      view_field("injured", &V::injured),
      view_field("return_in_days", &V::return_in_days)};
};

template <>
struct ViewFields<SquadView> {
  using V = SquadView;
  static constexpr auto fields = std::tuple{view_field("team_id", &V::team_id), view_field("level", &V::level),
                                            view_field("tactics", &V::tactics), view_field("players", &V::players)};
};

// Both goals are listed separately from `played`, so a reader has the flag and the score and need
// not infer one from the other.
template <>
struct ViewFields<FixtureView> {
  using V = FixtureView;
  static constexpr auto fields = std::tuple{
      view_field("match_id", &V::match_id),
      view_field("competition", &V::competition),
      view_field("round", &V::round),
      view_field("day", &V::day),
      view_field("home_id", &V::home_id),
      view_field("away_id", &V::away_id),
      view_field("home_name", &V::home_name),
      view_field("away_name", &V::away_name),
      view_field("home_color", &V::home_color),
      view_field("away_color", &V::away_color),
      view_field("played", &V::played),
      view_field("home_goals", &V::home_goals),
      view_field("away_goals", &V::away_goals),
      view_field("is_player", &V::is_player)};
};

template <>
struct ViewFields<FacilityView> {
  using V = FacilityView;
  static constexpr auto fields = std::tuple{
      view_field("kind", &V::kind),           view_field("name", &V::name),
      view_field("level", &V::level),         view_field("max_level", &V::max_level),
      view_field("effect", &V::effect),       view_field("upgrade_cost", &V::upgrade_cost)};
};

// The 20 entries match GameView's 20 members in declaration order, which makes a forgotten one
// easy to spot when the two are compared.
template <>
struct ViewFields<GameView> {
  using V = GameView;
  static constexpr auto fields = std::tuple{
      view_field("version", &V::version),
      view_field("schema_version", &V::schema_version),
      view_field("phase", &V::phase),
      view_field("difficulty", &V::difficulty),
      view_field("date_label", &V::date_label),
      view_field("day", &V::day),
      view_field("club", &V::club),
      view_field("country", &V::country),
      view_field("finance", &V::finance),
      view_field("training_focus", &V::training_focus),
      view_field("training_delegated", &V::training_delegated),
      view_field("gateway", &V::gateway),
      view_field("league", &V::league),
      view_field("u14", &V::u14),
      view_field("squads", &V::squads),
      view_field("fixtures", &V::fixtures),
      view_field("inbox", &V::inbox),
      view_field("objectives", &V::objectives),
      view_field("facilities", &V::facilities),
      view_field("founder_draft_available", &V::founder_draft_available)};
};

}  // namespace veldmark
