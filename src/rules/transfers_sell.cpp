/*
 * Completes the sale of one of the user's players to the club that bid for him. All checks come
 * first, each refusal returning a message to show; past the last one no step returns an error, and
 * contracts, wage bill, squad, money, offers and inbox are updated in turn.
 */
#include "rules/transfers_sell.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>

#include "rules/contracts_player_removal.h"
#include "rules/contracts_wage_bill.h"
#include "rules/live_match_market.h"
#include "rules/transfers_money.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

Team* senior_team_of(GameState& game, std::uint64_t club) {
  const auto found = std::ranges::find_if(
      game.teams, [club](const Team& team) { return team.club == club && team.level == TeamLevel::Senior; });
  return found == game.teams.end() ? nullptr : &*found;
}

}  // namespace

std::expected<std::string, std::string> accept_incoming_offer(GameState& game, std::uint64_t offer_id) {
  if (auto open = market_open(game); !open) {
    return std::unexpected(std::move(open.error()));
  }
  const TransferOffer* offer = find_by_id(game.transfer_offers, offer_id);
  if (offer == nullptr) {
    return std::unexpected(std::string("That offer no longer stands."));
  }
  // A copy, because the offers for this player are erased below while the fee is still needed for
  // the inbox text and the reply.
  const TransferOffer accepted = *offer;
  Player* player = find_player(game, accepted.player);
  Team* new_team = senior_team_of(game, accepted.bidding_club);
  // Paying for a player who has already gone, or who would be left in no
  // squad, would hand over money for nothing.
  if (player == nullptr || player->club != game.player_club || new_team == nullptr) {
    return std::unexpected(std::string("That offer no longer stands."));
  }
  const std::string name = player_name(*player);
  const Club* bidder = find_club(game, accepted.bidding_club);
  const std::string bidder_name = bidder == nullptr ? std::string() : bidder->name;
  // The last refusal, placed before the first change: a full squad leaves the offer and his
  // contracts in place.
  if (team_is_full(*new_team)) {
    return std::unexpected(fmt::format(
        "{} has no room for {}: their squad is full. Reject the offer, or wait for another.", bidder_name, name));
  }

  // His own contract field and the game's contract list are cleared together; list entries with
  // other clubs stay.
  player->contract.reset();
  std::erase_if(game.contracts, [&](const Contract& contract) {
    return contract.player == accepted.player && contract.club == game.player_club;
  });
  // Runs after the erase, so the recount meets the list without his contracts.
  recount_wage_bill(game);
  move_player_to_team(game, accepted.player, accepted.bidding_club, new_team->id);

  if (Club* club = find_club(game, game.player_club)) {
    club->finance.balance = money_add(club->finance.balance, accepted.fee);
    book_ledger_entry(club->finance, {game.day, accepted.fee, fmt::format("Transfer out: {}", name)});
  }
  // Matches by player, not by offer id: if three clubs bid for him, all three offers go.
  std::erase_if(game.transfer_offers, [&](const TransferOffer& o) { return o.player == accepted.player; });
  push_inbox(game, "transfer", fmt::format("Sold {}", name),
      fmt::format("{} joins {} for {}.", name, bidder_name, accepted.fee));
  return fmt::format("Sold {} to {} for {}.", name, bidder_name, accepted.fee);
}

}  // namespace veldmark
