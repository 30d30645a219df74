/*
 * Keeps team lists, player records, contracts and offers in step when a player moves or leaves.
 */
#include "rules/contracts_player_removal.h"

#include <algorithm>

#include "rules/contracts_wage_bill.h"
#include "state/state_helpers.h"

namespace veldmark {

void remove_from_team_lists(GameState& game, std::uint64_t player_id) {
  for (Team& team : game.teams) std::erase(team.players, player_id);
}

void move_player_to_team(GameState& game, std::uint64_t player_id, std::uint64_t club, std::uint64_t team_id) {
  // Clearing the lists first means a player already in the target team is listed once, at its end.
  remove_from_team_lists(game, player_id);
  if (Player* player = find_player(game, player_id)) {
    player->club = club;
    player->team = team_id;
  }
  if (Team* team = find_team(game, team_id)) team->players.push_back(player_id);
}

void delete_player(GameState& game, std::uint64_t player_id) {
  remove_from_team_lists(game, player_id);
  std::erase_if(game.players, [player_id](const Player& player) { return player.id == player_id; });
  std::erase_if(game.contracts, [player_id](const Contract& contract) { return contract.player == player_id; });
  std::erase_if(game.transfer_offers, [player_id](const TransferOffer& offer) { return offer.player == player_id; });
  // Must follow the erasing of contracts, or the bill would still hold the deleted player's wage.
  recount_wage_bill(game);
}

}  // namespace veldmark
