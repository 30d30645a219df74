/*
 * Picks the strongest players out of the other clubs' senior squads: each listed player is rated
 * once, the pairs are sorted by that rating, and pointers into game.players are returned.
 */
#include "rules/transfers_targets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <utility>

#include "rules/player_lookup.h"
#include "sim/position_rating.h"

namespace veldmark {

std::vector<const Player*> transfer_targets(const GameState& game) {
  constexpr std::size_t shown = 40;
  std::vector<std::pair<const Player*, std::uint8_t>> rated;
  for (const Team& team : game.teams) {
    if (team.level != TeamLevel::Senior || team.club == game.player_club) {
      continue;
    }
    for (const std::size_t index : players_by_ids(game, team.players)) {
      rated.emplace_back(&game.players[index], overall_rating(game.players[index]));
    }
  }
  std::ranges::stable_sort(rated, [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<const Player*> targets;
  // Taking stops at the end of a shorter list, so 12 rated players give 12 targets.
  for (const auto& entry : rated | std::views::take(shown)) {
    targets.push_back(entry.first);
  }
  return targets;
}

}  // namespace veldmark
