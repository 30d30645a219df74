#include "rules/contracts_expiry.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "json/writer.h"
#include "rules/contracts_player_removal.h"
#include "state/play_limits.h"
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

// The notice's text, naming each player. A club holds at most
// contracts_limit contracts in play, so the list always fits; a game loaded
// from a file may hold more, or longer names, and then the list stops with
// "…" where the text would pass what play makes.
std::string final_year_text(const std::vector<std::string>& names) {
  constexpr std::string_view cut = ", \u2026.";
  std::string text = "Renew them before they can leave: ";
  std::size_t written = json::written_size(text);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view separator = i == 0 ? "" : ", ";
    written += separator.size() + json::written_size(names[i]);
    if (written + cut.size() > contracts_notice_bytes) return text.append(cut);
    text.append(separator).append(names[i]);
  }
  return text.append(".");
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
        final_year_text(final_year));
  }
}

}  // namespace veldmark
