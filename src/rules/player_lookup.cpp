/*
 * Asks the game's player index about each id in turn, so the result may be shorter than the list
 * given.
 */
#include "rules/player_lookup.h"

namespace veldmark {

std::vector<std::size_t> players_by_ids(const GameState& game, std::span<const std::uint64_t> ids) {
  std::vector<std::size_t> positions;
  positions.reserve(ids.size());
  for (const std::uint64_t id : ids) {
    if (const auto found = game.index.players.find(game.players, id)) positions.push_back(*found);
  }
  return positions;
}

}  // namespace veldmark
