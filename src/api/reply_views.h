/*
 * Plain records that the reply writers serialise, each paired further down with a ViewFields
 * specialisation that ties a key text to a member pointer. A command fills a record, it becomes
 * one alternative of Reply or part of one, and reply_text or its siblings visit it; nothing is
 * computed or checked here. Lists hold their records by value and texts are owned strings. A new
 * member needs an entry in both places, since a member missing from the field list has no key to
 * be written under.
 */
#pragma once

// The replies of the market, contract, scouting, Founder Draft, save-slot,
// country and hosting commands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/game_view.h"
#include "api/view_json.h"

namespace veldmark {

// Holds a whole GameView by value beside the verdict, so copying a result copies that view too;
// moving it is the cheap way to hand it on. A default result reads as not accepted.
struct DealResult {
  bool accepted = false;
  std::string message{};
  GameView state{};
};

struct ContractRowView {
  std::uint64_t player_id = 0;
  std::string name{};
  std::string position{};
  std::uint8_t age = 0;
  std::uint8_t overall = 0;
  std::uint32_t wage = 0;
  // Counted from 1, as the date label counts seasons.
  std::uint32_t end_season = 0;
  // Unsigned, so whoever fills it must not let the subtraction pass below zero: season 2 minus
  // season 3 would wrap to 4294967295.
  std::uint32_t seasons_left = 0;
  std::string status{};
  bool renewable = false;
  std::uint32_t suggested_wage = 0;
  // Shown on easy only.
  std::optional<std::uint32_t> desired_wage{};
  // Hidden on hard.
  std::optional<std::string> mood{};
};

struct ContractsView {
  std::vector<ContractRowView> rows{};
};

struct ProspectView {
  std::uint64_t player_id = 0;
  std::string name{};
  std::uint8_t age = 0;
  std::string position{};
  std::uint8_t overall = 0;
  // Both estimates are text rather than numbers, because how exactly a player is read depends on
  // the scouting accuracy of the difficulty.
  std::string current_estimate{};
  std::string potential_estimate{};
  // Signed 64-bit, the same type as the balance in ScoutingView, so the two compare without a
  // conversion.
  std::int64_t asking_fee = 0;
  // Derived from the overall rating alone, whereas the fee also depends on age.
  std::uint32_t asking_wage = 0;
  std::string note{};
  // True for a player aged 18 or under, and for any age once the game has a senior team. It does
  // not tell whether the balance covers the fee.
  bool can_sign = false;
};

struct ScoutingView {
  std::int64_t balance = 0;
  std::int64_t scout_cost = 0;
  std::vector<ProspectView> prospects{};
};

struct ScoutReportView {
  std::uint64_t player_id = 0;
  std::string name{};
  // The exact number on easy and a range on medium and hard.
  std::string current_estimate{};
  // A number after "~" on easy, a range on medium and the word "Unclear" on hard, so a reader must
  // not parse it as a number.
  std::string potential_estimate{};
  // Holds the full name of the player's position, not a score.
  std::string position_fit{};
  // The scouting accuracy as a whole percentage, with any fraction dropped.
  std::uint8_t confidence = 0;
  std::string notes{};
};

struct TransferTargetView {
  std::uint64_t player_id = 0;
  std::string name{};
  // Empty when he has no club.
  std::string club{};
  std::string position{};
  std::uint8_t age = 0;
  std::uint8_t overall = 0;
  std::int64_t value = 0;
  std::string ability_estimate{};
};

struct IncomingOfferView {
  std::uint64_t offer_id = 0;
  std::uint64_t player_id = 0;
  std::string player_name{};
  std::string position{};
  std::uint8_t overall = 0;
  std::string from_club{};
  std::int64_t fee = 0;
  std::int64_t value = 0;
};

struct TransferMarketView {
  // The club's balance, not its transfer budget.
  std::int64_t budget = 0;
  std::vector<TransferTargetView> targets{};
  std::vector<IncomingOfferView> incoming{};
};

struct DraftCandidateView {
  std::uint64_t player_id = 0;
  std::string name{};
  std::uint8_t age = 0;
  std::string position{};
  std::uint8_t overall = 0;
  std::string scout_note{};
  std::uint32_t asking_wage = 0;
};

struct FounderDraftPoolView {
  std::int64_t budget = 0;
  std::string projection{};
  std::vector<DraftCandidateView> candidates{};
};

// Describes a save without its game text: save_slot_summary takes everything but the slot from the
// game itself.
struct SaveSlotSummary {
  std::string slot{};
  // Filled with the same text as club_name, so both are empty when the user's club is not found.
  std::string label{};
  std::string club_name{};
  // The default of 1 is only a starting value; save_slot_summary puts the current save schema
  // here.
  std::uint32_t schema_version = 1;
  std::string game_version{};
  std::uint32_t day = 0;
  std::string phase{};
};

struct CountryTemplateView {
  std::string name{};
  std::string adjective{};
  std::string size{};
  // Worked out from the country's size by country_template_views, so it must change together with
  // size.
  std::uint32_t league_size = 0;
};

// Filled by the desktop shell from its running server; desktop replies only.
struct HostStatus {
  bool hosting = false;
  // Stays 0 until a running server's port is filled in; 16 bits cover every port up to 65535.
  std::uint16_t port = 0;
  std::vector<std::string> urls{};
};

// The specialisations follow the records because a member pointer such as &V::accepted needs the
// complete type. They also have to be declared before any use that would instantiate the primary
// template for the same record.
template <>
struct ViewFields<DealResult> {
  using V = DealResult;
  // A tuple, since each entry may point to a member of a different type. Entries keep the order of
  // the members, because reply_text promises declaration order; the key texts are what a client
  // reads, so renaming one changes the reply.
  static constexpr auto fields = std::tuple{view_field("accepted", &V::accepted), view_field("message", &V::message),
                                            view_field("state", &V::state)};
};

template <>
struct ViewFields<ContractRowView> {
  using V = ContractRowView;
  // The order matters to only one of the two forms: in declaration order a row begins with
  // player_id, while with keys in byte order it begins with age.
  static constexpr auto fields = std::tuple{
      view_field("player_id", &V::player_id),
      view_field("name", &V::name),
      view_field("position", &V::position),
      view_field("age", &V::age),
      view_field("overall", &V::overall),
      view_field("wage", &V::wage),
      view_field("end_season", &V::end_season),
      view_field("seasons_left", &V::seasons_left),
      view_field("status", &V::status),
      view_field("renewable", &V::renewable),
      view_field("suggested_wage", &V::suggested_wage),
      view_field("desired_wage", &V::desired_wage),
      view_field("mood", &V::mood)};
};

template <>
struct ViewFields<ContractsView> {
  // One key around the list, so the reply is an object that can gain further keys without changing
  // the shape of its rows.
  static constexpr auto fields = std::tuple{view_field("rows", &ContractsView::rows)};
};

template <>
struct ViewFields<ProspectView> {
  using V = ProspectView;
  static constexpr auto fields = std::tuple{
      view_field("player_id", &V::player_id),
      view_field("name", &V::name),
      view_field("age", &V::age),
      view_field("position", &V::position),
      view_field("overall", &V::overall),
      view_field("current_estimate", &V::current_estimate),
      view_field("potential_estimate", &V::potential_estimate),
      view_field("asking_fee", &V::asking_fee),
      view_field("asking_wage", &V::asking_wage),
      view_field("note", &V::note),
      view_field("can_sign", &V::can_sign)};
};

template <>
struct ViewFields<ScoutingView> {
  using V = ScoutingView;
  static constexpr auto fields = std::tuple{view_field("balance", &V::balance), view_field("scout_cost", &V::scout_cost),
                                            view_field("prospects", &V::prospects)};
};

template <>
struct ViewFields<ScoutReportView> {
  using V = ScoutReportView;
  static constexpr auto fields = std::tuple{
      view_field("player_id", &V::player_id),
      view_field("name", &V::name),
      view_field("current_estimate", &V::current_estimate),
      view_field("potential_estimate", &V::potential_estimate),
      view_field("position_fit", &V::position_fit),
      view_field("confidence", &V::confidence),
      view_field("notes", &V::notes)};
};

template <>
struct ViewFields<TransferTargetView> {
  using V = TransferTargetView;
  static constexpr auto fields = std::tuple{
      view_field("player_id", &V::player_id), view_field("name", &V::name),
      view_field("club", &V::club),           view_field("position", &V::position),
      view_field("age", &V::age),             view_field("overall", &V::overall),
      view_field("value", &V::value),         view_field("ability_estimate", &V::ability_estimate)};
};

template <>
struct ViewFields<IncomingOfferView> {
  using V = IncomingOfferView;
  static constexpr auto fields = std::tuple{
      view_field("offer_id", &V::offer_id),       view_field("player_id", &V::player_id),
      view_field("player_name", &V::player_name), view_field("position", &V::position),
      view_field("overall", &V::overall),         view_field("from_club", &V::from_club),
      view_field("fee", &V::fee),                 view_field("value", &V::value)};
};

template <>
struct ViewFields<TransferMarketView> {
  using V = TransferMarketView;
  static constexpr auto fields = std::tuple{view_field("budget", &V::budget), view_field("targets", &V::targets),
                                            view_field("incoming", &V::incoming)};
};

template <>
struct ViewFields<DraftCandidateView> {
  using V = DraftCandidateView;
  static constexpr auto fields = std::tuple{
      view_field("player_id", &V::player_id), view_field("name", &V::name),
      view_field("age", &V::age),             view_field("position", &V::position),
      view_field("overall", &V::overall),     view_field("scout_note", &V::scout_note),
      view_field("asking_wage", &V::asking_wage)};
};

template <>
struct ViewFields<FounderDraftPoolView> {
  using V = FounderDraftPoolView;
  static constexpr auto fields = std::tuple{view_field("budget", &V::budget), view_field("projection", &V::projection),
                                            view_field("candidates", &V::candidates)};
};

template <>
struct ViewFields<SaveSlotSummary> {
  using V = SaveSlotSummary;
  static constexpr auto fields = std::tuple{
      view_field("slot", &V::slot),
      view_field("label", &V::label),
      view_field("club_name", &V::club_name),
      view_field("schema_version", &V::schema_version),
      view_field("game_version", &V::game_version),
      view_field("day", &V::day),
      view_field("phase", &V::phase)};
};

template <>
struct ViewFields<CountryTemplateView> {
  using V = CountryTemplateView;
  static constexpr auto fields = std::tuple{view_field("name", &V::name), view_field("adjective", &V::adjective),
                                            view_field("size", &V::size), view_field("league_size", &V::league_size)};
};

template <>
struct ViewFields<HostStatus> {
  using V = HostStatus;
  static constexpr auto fields =
      std::tuple{view_field("hosting", &V::hosting), view_field("port", &V::port), view_field("urls", &V::urls)};
};

}  // namespace veldmark
