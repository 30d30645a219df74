#include "rules/contracts_player_removal.h"

#include <algorithm>

namespace veldmark {

void delete_player_and_contracts(GameState& game, std::uint64_t player_id) {
  std::erase_if(game.players, [player_id](const Player& player) { return player.id == player_id; });
  std::erase_if(game.contracts, [player_id](const Contract& contract) { return contract.player == player_id; });
}

}  // namespace veldmark
