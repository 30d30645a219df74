#include "rules/academy_places.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "rules/contracts_signing.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

// Only a season's end lets academy players go: those whose contract with
// the club has run out, and, at the intake, those without one (or listed
// here but playing for another team). The sentence names the first season
// end that lets one go, as the player counts seasons, and who goes then.
// Before the senior phase that is the first senior season's end, which has
// the Youth Gateway's season number.
std::string when_places_free(const GameState& game, const Team& academy) {
  // Each player's last season under his first-ending contract with the club.
  std::unordered_map<std::uint64_t, std::uint32_t> last_season;
  for (const Contract& contract : game.contracts) {
    if (contract.club != game.player_club) continue;
    const auto [entry, added] = last_season.try_emplace(contract.player, contract.end_season);
    if (!added) entry->second = std::min(entry->second, contract.end_season);
  }

  std::optional<std::uint32_t> first_leaving;
  bool contract_runs_out = false;
  for (const std::uint64_t id : academy.players) {
    const Player* player = find_player(game, id);
    if (player == nullptr) continue;  // nothing ever lets an id without a player go
    const auto contract = last_season.find(id);
    const bool leaves_at_intake = player->team != academy.id || contract == last_season.end();
    const std::uint32_t season = leaves_at_intake ? game.season_index : std::max(contract->second, game.season_index);
    if (!first_leaving || season < *first_leaving) {
      first_leaving = season;
      contract_runs_out = false;
    }
    contract_runs_out = contract_runs_out || (season == *first_leaving && !leaves_at_intake);
  }

  if (!first_leaving) return "no season's end will free a place";
  const std::string when = game.phase == Phase::Senior && *first_leaving == game.season_index
                               ? std::string("the season's end")
                               : fmt::format("the end of Season {}", std::uint64_t{*first_leaving} + 1);
  return fmt::format("wait for {}, when {}", when,
      contract_runs_out ? "the first contracts run out" : "the oldest players without a contract leave");
}

}  // namespace

std::expected<void, std::string> check_room_in_academy(const GameState& game) {
  const Team* academy = find_team(game, game.player_team_u16);
  if (academy == nullptr || !team_is_full(*academy)) return {};
  return check_room_in(game, academy->id, "academy", when_places_free(game, *academy));
}

}  // namespace veldmark
