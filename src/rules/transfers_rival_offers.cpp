#include "rules/transfers_rival_offers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "rules/player_lookup.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

constexpr std::size_t offers_per_season = 3;

// Each rival club once per run of its senior teams, in team order; a club
// whose squad is full has no room for the player it would bid for.
std::vector<std::uint64_t> bidding_clubs(const GameState& game) {
  std::vector<std::uint64_t> bidders;
  for (const Team& team : game.teams) {
    if (team.level == TeamLevel::Senior && team.club != game.player_club && !team_is_full(team) &&
        (bidders.empty() || bidders.back() != team.club)) {
      bidders.push_back(team.club);
    }
  }
  return bidders;
}

struct Candidate {
  std::uint64_t player = 0;
  std::uint8_t overall = 0;
  std::int64_t value = 0;
};

std::vector<Candidate> candidates(const GameState& game, std::uint64_t senior_team) {
  std::vector<Candidate> list;
  const Team* team = find_team(game, senior_team);
  if (team == nullptr) {
    return list;
  }
  for (const std::size_t index : players_by_ids(game, team->players)) {
    const Player& player = game.players[index];
    list.push_back({player.id, overall_rating(player), market_value(player)});
  }
  return list;
}

// Between 0.85 and 1.20 of the value as k runs from 0 to 35, never below 10000.
std::int64_t offer_fee(std::int64_t value, std::uint64_t k) {
  const double factor = 1 + (static_cast<double>(k) - 15) / 100;
  return static_cast<std::int64_t>(std::max(static_cast<double>(value) * factor, 10000.0));
}

}  // namespace

void generate_rival_offers(GameState& game, GameRng& rng) {
  if (!game.player_team_senior) {
    return;
  }
  const std::vector<std::uint64_t> bidders = bidding_clubs(game);
  if (bidders.empty()) {
    return;
  }
  std::size_t made = 0;
  for (const Candidate& candidate : candidates(game, *game.player_team_senior)) {
    if (made == offers_per_season) {
      break;
    }
    const double chance = std::clamp((static_cast<double>(candidate.overall) - 60) / 120, 0.0, 0.35);
    if (!(rng.real() < chance)) {
      continue;
    }
    const std::uint64_t bidder = bidders[rng.below(bidders.size())];
    const std::int64_t fee = offer_fee(candidate.value, rng.below(36));
    const auto id = allocate_id(game);
    if (!id) {
      // Without ids no further offer can be recorded.
      break;
    }
    game.transfer_offers.push_back({*id, candidate.player, bidder, fee});
    ++made;
    // Offers that were never answered give way to the newest.
    if (game.transfer_offers.size() > transfer_offers_limit) game.transfer_offers.erase(game.transfer_offers.begin());
  }
  if (made > 0) {
    push_inbox(game, "transfer", fmt::format("{} transfer bid(s) received", made),
        "Rival clubs have made offers for your players — review them in the transfer centre.");
  }
}

}  // namespace veldmark
