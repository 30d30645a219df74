#include "rules/contracts_expiry.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "rules/contracts_player_removal.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

struct Expired {
  std::uint64_t contract = 0;
  std::uint64_t player = 0;
};

void release_on_free(GameState& game, const Expired& expired) {
  std::string name;
  if (const Player* player = find_player(game, expired.player)) {
    name = player_name(*player);
  }
  std::erase_if(game.contracts, [&](const Contract& contract) { return contract.id == expired.contract; });
  delete_player(game, expired.player);
  push_inbox(game, "contract", fmt::format("{} leaves on a free", name),
      fmt::format("{}'s contract expired and they left the club.", name));
}

}  // namespace

void contract_expiry_notice(GameState& game) {
  std::vector<Expired> expired;
  for (const Contract& contract : game.contracts) {
    if (contract.club == game.player_club && contract.end_season < game.season_index) {
      expired.push_back({contract.id, contract.player});
    }
  }
  for (const Expired& entry : expired) {
    release_on_free(game, entry);
  }

  std::vector<std::string> final_year;
  for (Contract& contract : game.contracts) {
    if (contract.club != game.player_club) {
      continue;
    }
    contract.status = game.season_index >= contract.end_season ? ContractStatus::Expiring : ContractStatus::Active;
    if (contract.status == ContractStatus::Expiring) {
      if (const Player* player = find_player(game, contract.player)) {
        final_year.push_back(player_name(*player));
      }
    }
  }
  if (!final_year.empty()) {
    push_inbox(game, "contract", fmt::format("{} deal(s) entering the final year", final_year.size()),
        fmt::format("Renew them before they can leave: {}.", fmt::join(final_year, ", ")));
  }
}

}  // namespace veldmark
