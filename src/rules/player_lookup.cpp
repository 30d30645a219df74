#include "rules/player_lookup.h"

#include <algorithm>

namespace veldmark {

std::vector<std::size_t> players_by_ids(const GameState& game, std::span<const std::uint64_t> ids) {
  std::vector<std::size_t> positions;
  positions.reserve(ids.size());
  for (const std::uint64_t id : ids) {
    const auto found = std::ranges::find(game.players, id, &Player::id);
    if (found != game.players.end()) {
      positions.push_back(static_cast<std::size_t>(found - game.players.begin()));
    }
  }
  return positions;
}

}  // namespace veldmark
