/*
 * Decides whether a player of the user's club accepts a new deal and, if he does, rewrites his
 * existing contract in place. The checks come before the draw, so a request without a contract or
 * player uses no random number.
 */
#include "rules/contracts_renewal.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "rules/contracts_signing.h"
#include "rules/contracts_wage_bill.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

// With a demand of 1,000, a wage of 900 gives (0.9 − 0.6) / 0.6 = 0.5. Playing time adds up to
// 0.2, reached at 360 minutes, and a player rated more than 12 above the club's reputation loses
// 0.2. The clamp leaves every offer some chance of either answer.
double acceptance_chance(const GameState& game, const Player& player, std::uint32_t wage) {
  const std::uint8_t overall = overall_rating(player);
  // At least 1, because the wage is divided by it.
  const double demand = std::max<std::uint32_t>(wage_demand(overall), 1);
  const double wage_term = std::min(1.0, std::max(0.0, (wage / demand - 0.6) / 0.6));
  const double playing_time_term = std::min(0.2, player.season_minutes / 1800.0);
  const Club* club = find_club(game, game.player_club);
  const int standing = club == nullptr ? 20 : club->reputation;
  const double ambition = overall > standing + 12 ? -0.2 : 0.0;
  return std::clamp(wage_term + playing_time_term + ambition, 0.03, 0.97);
}

}  // namespace

std::expected<DealOutcome, std::string> evaluate_renewal(GameState& game, GameRng& rng, std::uint64_t player_id,
    std::uint32_t years, std::uint32_t wage) {
  const auto contract = std::ranges::find_if(game.contracts, [&](const Contract& c) {
    return c.player == player_id && c.club == game.player_club;
  });
  if (contract == game.contracts.end()) {
    return std::unexpected(std::string("That player has no contract with your club."));
  }
  const std::uint32_t term = std::clamp<std::uint32_t>(years, 1, 4);
  const Player* player = find_player(game, player_id);
  if (player == nullptr) {
    return std::unexpected(std::string("No such player."));
  }
  const bool accepted = rng.real() < acceptance_chance(game, *player, wage);
  const std::string name = player_name(*player);
  // A rejection is a normal outcome marked false, not an error; the old contract stays as it is.
  if (!accepted) {
    push_inbox(game, "contract", fmt::format("{} rejects terms", name),
        fmt::format("{} turned down the renewal offer.", name));
    return DealOutcome{fmt::format("{} rejected the offer — try improved terms.", name), false};
  }
  // Years count from the current season, not from the old contract's end: two years agreed in
  // season 3 end in season 5.
  contract->end_season = season_after(game.season_index, term);
  contract->wage = wage;
  contract->status = ContractStatus::Active;
  recount_wage_bill(game);
  push_inbox(game, "contract", fmt::format("{} renews", name),
      fmt::format("{} signs a new {}-year deal.", name, term));
  return DealOutcome{fmt::format("{} accepted — tied down for {} more year(s).", name, term), true};
}

}  // namespace veldmark
