/*
 * Builds the transfer market and contract list as plain rows of text and numbers, reading the game
 * without changing it. Each list is walked in its stored order, the player behind an entry is
 * looked up, and a small helper turns the pair into a row. Offers and contracts whose player
 * cannot be found are left out. The difficulty decides how accurate the ability estimates are and
 * which contract hints are shown.
 */
#include "api/market_views.h"

#include <algorithm>
#include <limits>

#include "api/estimates.h"
#include "api/view_lookup.h"
#include "api/view_texts.h"
#include "rules/difficulty_settings.h"
#include "rules/transfers_targets.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// Minutes this season from which a player feels he is playing enough.
constexpr std::uint32_t regular_minutes = 900;

// Both a player without a club and an id that matches no club give an empty name, so rows are
// still built for them.
std::string club_name(const GameState& game, std::optional<std::uint64_t> club_id) {
  const Club* club = club_id ? find_club(game, *club_id) : nullptr;
  return club == nullptr ? std::string() : club->name;
}

// The accuracy shapes only the ability estimate text; overall and value are computed from the
// player directly.
TransferTargetView target_view(const GameState& game, const Player& player, double accuracy) {
  return TransferTargetView{.player_id = player.id,
                            .name = player_name(player),
                            .club = club_name(game, player.club),
                            .position = std::string(position_code(player.position)),
                            .age = player.age,
                            .overall = overall_rating(player),
                            .value = market_value(player),
                            .ability_estimate = estimate_texts(accuracy, player).current};
}

IncomingOfferView incoming_offer_view(const GameState& game, const TransferOffer& offer, const Player& player) {
  return IncomingOfferView{.offer_id = offer.id,
                           .player_id = player.id,
                           .player_name = player_name(player),
                           .position = std::string(position_code(player.position)),
                           .overall = overall_rating(player),
                           .from_club = club_name(game, offer.bidding_club),
                           .fee = offer.fee,
                           .value = market_value(player)};
}

// The wage test comes first and outweighs playing time. The limit is cut to a whole number: a
// demand of 1001 gives 750.75, so 750, and a wage of 749 complains while 750 does not. Minutes
// matter only in the final year; before that a player who passes the wage test is "Content" either
// way.
std::string mood_text(const Contract& contract, const Player& player, std::uint32_t demand, bool final_year) {
  if (contract.wage < static_cast<std::uint32_t>(0.75 * static_cast<double>(demand))) return "Wants a better deal";
  if (player.season_minutes >= regular_minutes) return final_year ? "Open to staying" : "Content";
  return final_year ? "Wants more football" : "Content";
}

ContractRowView contract_row(const GameState& game, const Contract& contract, const Player& player) {
  const std::uint8_t overall = overall_rating(player);
  const std::uint32_t demand = wage_demand(overall);
  // Signed 64-bit arithmetic keeps a contract that is already past its end from wrapping round.
  // With end_season 3 and season_index 4, left is -1 and seasons_left becomes 0.
  const std::int64_t left = std::int64_t{contract.end_season} - std::int64_t{game.season_index};
  const std::uint32_t seasons_left = static_cast<std::uint32_t>(std::max<std::int64_t>(left, 0));
  const bool expiring = contract.status == ContractStatus::Expiring;
  // Tighter than renewable below: with one season left and a status other than Expiring, the
  // contract can be renewed but is not yet in its final year.
  const bool final_year = left <= 0 || expiring;
  // The wage demand is given as desired_wage on Easy only, and the mood is dropped on Hard.
  return ContractRowView{
      .player_id = player.id,
      .name = player_name(player),
      .position = std::string(position_code(player.position)),
      .age = player.age,
      .overall = overall,
      .wage = contract.wage,
      // Shown counted from 1; the last season number stays where it is.
      .end_season = static_cast<std::uint32_t>(std::min<std::uint64_t>(
          std::uint64_t{contract.end_season} + 1, std::numeric_limits<std::uint32_t>::max())),
      .seasons_left = seasons_left,
      .status = view_text(contract.status),
      .renewable = seasons_left < 2 || expiring,
      .suggested_wage = demand,
      .desired_wage = game.difficulty == Difficulty::Easy ? std::optional(demand) : std::nullopt,
      .mood = game.difficulty == Difficulty::Hard ? std::nullopt
                                                  : std::optional(mood_text(contract, player, demand, final_year)),
  };
}

}  // namespace

TransferMarketView transfer_market_view(const GameState& game) {
  const double accuracy = difficulty_settings(game.difficulty).scouting_accuracy;
  TransferMarketView view{.budget = user_club_balance(game), .targets = {}, .incoming = {}};
  for (const Player* player : transfer_targets(game)) view.targets.push_back(target_view(game, *player, accuracy));
  for (const TransferOffer& offer : game.transfer_offers) {
    if (const Player* player = find_player(game, offer.player)) {
      view.incoming.push_back(incoming_offer_view(game, offer, *player));
    }
  }
  return view;
}

ContractsView contracts_view(const GameState& game) {
  ContractsView view;
  for (const Contract& contract : game.contracts) {
    // Contracts of other clubs are passed over before the player lookup.
    if (contract.club != game.player_club) continue;
    if (const Player* player = find_player(game, contract.player)) {
      view.rows.push_back(contract_row(game, contract, *player));
    }
  }
  // Rows hold the status as text, so the sort compares against text from the same view_text call
  // and keeps working if the wording changes.
  const std::string expiring = view_text(ContractStatus::Expiring);
  std::ranges::stable_sort(view.rows, [&](const ContractRowView& a, const ContractRowView& b) {
    // Status decides first and wage only between rows of the same group: expiring rows at 300 and
    // 500 and another at 900 come out as 500, 300, 900. Equal wages keep the order of
    // game.contracts, as the sort is stable.
    if ((a.status == expiring) != (b.status == expiring)) return a.status == expiring;
    return a.wage > b.wage;
  });
  return view;
}

}  // namespace veldmark
