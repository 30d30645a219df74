/*
 * Builds and books new contracts for the user's club. A signing moves the player, stores his
 * contract, recounts the wage bill and then charges the fee.
 */
#include "rules/contracts_signing.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "rules/contracts_player_removal.h"
#include "rules/contracts_wage_bill.h"
#include "state/state_helpers.h"

namespace veldmark {

std::uint32_t season_after(std::uint32_t season, std::uint32_t years) {
  // Added in 64 bits, so a sum past the 32-bit range is held at the maximum instead of wrapping
  // round to an early season.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(
      std::uint64_t{season} + years, std::numeric_limits<std::uint32_t>::max()));
}

std::expected<void, std::string> check_room_in(const GameState& game, std::uint64_t team_id, std::string_view squad,
    std::string_view remedy) {
  const Team* team = find_team(game, team_id);
  if (team == nullptr || !team_is_full(*team)) return {};
  return std::unexpected(fmt::format("Your {} is full at {} players — {}.", squad, team_players_limit, remedy));
}

Contract signing_contract(const GameState& game, std::uint64_t contract_id, std::uint64_t player_id,
    std::uint32_t wage) {
  return {.id = contract_id,
      .player = player_id,
      .club = game.player_club,
      .start_season = game.season_index,
      .end_season = season_after(game.season_index, 3),
      .wage = wage,
      .status = ContractStatus::Active};
}

void sign_to_user_club(GameState& game, std::uint64_t player_id, std::uint64_t team_id, std::uint64_t contract_id,
    std::uint32_t wage, std::int64_t fee, std::string ledger_reason) {
  move_player_to_team(game, player_id, game.player_club, team_id);
  if (Player* player = find_player(game, player_id)) {
    // Minutes from before the move must not count, since a renewal reads them as playing time
    // given by this club.
    player->season_minutes = 0;
    player->contract = contract_id;
  }
  game.contracts.push_back(signing_contract(game, contract_id, player_id, wage));
  // Runs after the contract is stored, because the bill is summed from the contracts.
  recount_wage_bill(game);
  // Relies on the caller having checked that the club exists; the pointer is used without a test.
  Finance& finance = find_club(game, game.player_club)->finance;
  finance.balance -= fee;
  book_ledger_entry(finance, {game.day, -fee, std::move(ledger_reason)});
}

}  // namespace veldmark
