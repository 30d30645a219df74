#include "rules/transfers_sell.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "rules/transfers_money.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

Team* senior_team_of(GameState& game, std::uint64_t club) {
  const auto found = std::ranges::find_if(
      game.teams, [club](const Team& team) { return team.club == club && team.level == TeamLevel::Senior; });
  return found == game.teams.end() ? nullptr : &*found;
}

std::uint32_t wage_with_club(const GameState& game, std::uint64_t player, std::uint64_t club) {
  const auto found = std::ranges::find_if(
      game.contracts, [&](const Contract& contract) { return contract.player == player && contract.club == club; });
  return found == game.contracts.end() ? 0 : found->wage;
}

}  // namespace

std::expected<std::string, std::string> accept_incoming_offer(GameState& game, std::uint64_t offer_id) {
  const TransferOffer* offer = find_by_id(game.transfer_offers, offer_id);
  if (offer == nullptr) {
    return std::unexpected(std::string("That offer no longer stands."));
  }
  const TransferOffer accepted = *offer;
  Player* player = find_by_id(game.players, accepted.player);
  Team* new_team = senior_team_of(game, accepted.bidding_club);
  // Paying for a player who has already gone, or who would be left in no
  // squad, would hand over money for nothing.
  if (player == nullptr || player->club != game.player_club || new_team == nullptr) {
    return std::unexpected(std::string("That offer no longer stands."));
  }
  const std::string name = player_name(*player);
  const Club* bidder = find_by_id(game.clubs, accepted.bidding_club);
  const std::string bidder_name = bidder == nullptr ? std::string() : bidder->name;
  const std::uint32_t old_wage = wage_with_club(game, accepted.player, game.player_club);

  if (player->team) {
    if (Team* old_team = find_by_id(game.teams, *player->team)) {
      std::erase(old_team->players, accepted.player);
    }
  }
  std::erase_if(game.contracts, [&](const Contract& contract) {
    return contract.player == accepted.player && contract.club == game.player_club;
  });
  player->club = accepted.bidding_club;
  player->team = new_team->id;
  player->contract.reset();
  new_team->players.push_back(accepted.player);

  if (Club* club = find_by_id(game.clubs, game.player_club)) {
    club->finance.balance = money_add(club->finance.balance, accepted.fee);
    club->finance.weekly_wages =
        std::max<std::int64_t>(0, money_add(club->finance.weekly_wages, -std::int64_t{old_wage}));
    club->finance.ledger.push_back({game.day, accepted.fee, fmt::format("Transfer out: {}", name)});
  }
  std::erase_if(game.transfer_offers, [&](const TransferOffer& o) { return o.player == accepted.player; });
  push_inbox(game, "transfer", fmt::format("Sold {}", name),
      fmt::format("{} joins {} for {}.", name, bidder_name, accepted.fee));
  return fmt::format("Sold {} to {} for {}.", name, bidder_name, accepted.fee);
}

}  // namespace veldmark
