#include "rules/lineup.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "rules/player_lookup.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

constexpr std::size_t eleven_size = 11;

// A stored line-up counts only when it names eleven different players of the
// team who exist and are available today. A repeated id would put one player
// on the pitch several times and credit him each time.
bool stored_lineup_is_valid(const GameState& game, const Team& team) {
  const std::vector<std::uint64_t>& lineup = team.tactics.lineup;
  if (lineup.size() != eleven_size) {
    return false;
  }
  for (auto slot = lineup.begin(); slot != lineup.end(); ++slot) {
    const Player* player = find_player(game, *slot);
    const bool repeated = std::find(lineup.begin(), slot, *slot) != slot;
    if (repeated || player == nullptr || !contains_id(team.players, *slot) || !is_available(*player, game.day)) {
      return false;
    }
  }
  return true;
}

// (player id, overall) pairs, best first; equal ratings keep squad order.
using Rated = std::pair<std::uint64_t, std::uint8_t>;

void sort_by_lineup_order(std::vector<Rated>& players) {
  std::ranges::stable_sort(players, [](const Rated& a, const Rated& b) { return a.second > b.second; });
}

}  // namespace

bool is_available(const Player& player, std::uint32_t day) {
  return player.injured_until_day <= day && player.suspended_games == 0;
}

std::vector<std::uint64_t> auto_lineup(const GameState& game, std::uint64_t team_id) {
  const Team* team = find_team(game, team_id);
  if (team == nullptr) {
    return {};
  }
  if (stored_lineup_is_valid(game, *team)) {
    return team->tactics.lineup;
  }

  const std::vector<std::size_t> squad = players_by_ids(game, team->players);
  std::vector<Rated> goalkeepers;
  std::vector<Rated> outfield;
  std::vector<std::uint64_t> seen;
  for (const std::size_t index : squad) {
    const Player& player = game.players[index];
    // A squad list naming a player twice still fields him once.
    if (contains_id(seen, player.id)) {
      continue;
    }
    seen.push_back(player.id);
    if (is_available(player, game.day)) {
      (player.position == Position::Goalkeeper ? goalkeepers : outfield)
          .emplace_back(player.id, overall_rating(player));
    }
  }
  sort_by_lineup_order(goalkeepers);
  sort_by_lineup_order(outfield);

  std::vector<std::uint64_t> eleven;
  eleven.reserve(eleven_size);
  if (!goalkeepers.empty()) {
    eleven.push_back(goalkeepers.front().first);
  }
  for (const auto& [id, overall] : outfield) {
    if (eleven.size() == eleven_size) {
      break;
    }
    eleven.push_back(id);
  }
  // Short of outfield players: fill up from the squad in squad order, which
  // brings in the remaining goalkeepers.
  for (const std::size_t index : squad) {
    if (eleven.size() == eleven_size) {
      break;
    }
    const Player& player = game.players[index];
    if (is_available(player, game.day) && !contains_id(eleven, player.id)) {
      eleven.push_back(player.id);
    }
  }
  return eleven;
}

}  // namespace veldmark
