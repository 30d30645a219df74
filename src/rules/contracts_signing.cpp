#include "rules/contracts_signing.h"

#include <algorithm>
#include <limits>

namespace veldmark {

std::uint32_t season_after(std::uint32_t season, std::uint32_t years) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(
      std::uint64_t{season} + years, std::numeric_limits<std::uint32_t>::max()));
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

}  // namespace veldmark
