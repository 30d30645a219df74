/*
 * Refuses a deal while the game holds a live match, changing nothing.
 */
#include "rules/live_match_market.h"

namespace veldmark {

std::expected<void, std::string> market_open(const GameState& game) {
  if (game.live_match) return std::unexpected(std::string("Finish the match in progress first."));
  return {};
}

}  // namespace veldmark
