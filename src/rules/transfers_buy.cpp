/*
 * Handles the user's bid for another club's player from the first check to the payment. The
 * market, squad, player, room and balance checks come before the seller is asked, so a bid they
 * turn down costs no random draw. The seller then answers by comparing the fee with the market
 * value; a refusal returns as an ordinary outcome, and an agreement moves the player, pays the
 * seller and writes to the inbox.
 */
#include "rules/transfers_buy.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "rules/contracts_signing.h"
#include "rules/live_match_market.h"
#include "rules/transfers_money.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

// The value or more is accepted outright; from 85 % of it one chance roll.
bool seller_accepts(GameRng& rng, std::int64_t fee, std::int64_t value) {
  if (fee >= value) {
    return true;
  }
  // For a value of 100000, bids from 85000 to 99999 get the roll. The fee test stands first in the
  // &&, so a lower bid leaves the generator untouched.
  return static_cast<double>(value) * 0.85 <= static_cast<double>(fee) && rng.chance(0.45);
}

}  // namespace

std::expected<DealOutcome, std::string> buy_player(GameState& game, GameRng& rng, std::uint64_t player_id,
    std::int64_t fee) {
  if (auto open = market_open(game); !open) {
    return std::unexpected(std::move(open.error()));
  }
  if (!game.player_team_senior) {
    return std::unexpected(std::string("You need a senior squad before you can buy players (after the Founder Draft)."));
  }
  const Player* player = find_player(game, player_id);
  if (player == nullptr) {
    return std::unexpected(std::string("No such player."));
  }
  if (!player->team || !player->club) {
    return std::unexpected(std::string("That player isn't at a club."));
  }
  if (*player->club == game.player_club) {
    return std::unexpected(std::string("That player is already yours."));
  }
  if (auto room = check_room_in(game, *game.player_team_senior, "senior squad",
          "accept a rival's bid or let a contract run out before you buy another");
      !room) {
    return std::unexpected(std::move(room.error()));
  }
  const Club* buyer = find_club(game, game.player_club);
  // A missing club counts as having 0 to spend, which turns down every positive fee.
  if (fee > (buyer == nullptr ? 0 : buyer->finance.balance)) {
    return std::unexpected(fmt::format("You can't afford {} — check your balance.", fee));
  }

  const std::uint8_t overall = overall_rating(*player);
  const std::int64_t value = market_value(overall, player->age);
  const bool accepted = seller_accepts(rng, fee, value);
  const std::string name = player_name(*player);
  // Remembered now because the signing changes the player's club, and the seller is still needed
  // for the payment.
  const std::uint64_t seller_id = *player->club;
  const Club* seller = find_club(game, seller_id);
  const std::string seller_name = seller == nullptr ? std::string() : seller->name;
  if (!accepted) {
    return DealOutcome{fmt::format("{} rejected the bid — they value {} at around {}.", seller_name, name, value), false};
  }

  // The id comes first: once the player has left his team nothing may fail.
  const auto contract_id = allocate_id(game);
  if (!contract_id) {
    return std::unexpected(contract_id.error());
  }
  const std::uint64_t senior_team = *game.player_team_senior;
  const std::uint32_t wage = wage_demand(overall);

  // An accepted fee is positive and within the balance, so the buyer exists.
  sign_to_user_club(game, player_id, senior_team, *contract_id, wage, fee, fmt::format("Transfer in: {}", name));
  // A seller without a club record is simply not paid; the transfer still stands.
  if (Club* selling_club = find_club(game, seller_id)) {
    selling_club->finance.balance = money_add(selling_club->finance.balance, fee);
  }
  push_inbox(game, "transfer", fmt::format("Signed {}", name),
      fmt::format("{} joins from {} for {}.", name, seller_name, fee));
  return DealOutcome{fmt::format("{} accepted — {} is yours.", seller_name, name), true};
}

}  // namespace veldmark
