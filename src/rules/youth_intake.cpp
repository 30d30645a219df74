#include "rules/youth_intake.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "rules/contracts_player_removal.h"
#include "rules/player_lookup.h"
#include "rules/squad_plan.h"
#include "sim/position_rating.h"
#include "state/play_limits.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"
#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

struct IntakeSize {
  std::uint32_t prospects = 0;
  std::uint8_t quality = 0;
};

IntakeSize intake_size(const GameState& game) {
  std::uint32_t academy = 0;
  for (const Facility* facility : club_facilities(game)) {
    if (facility->kind == FacilityKind::YouthAcademy) {
      academy = facility->level;
      break;
    }
  }
  const Club* club = find_club(game, game.player_club);
  const std::uint32_t reputation = club == nullptr ? 20 : club->reputation;
  return {std::min(reputation / 40 + academy + 2, 9U),
      static_cast<std::uint8_t>(std::min(4 * academy + reputation / 6 + 42, 75U))};
}

bool has_contract_with(const GameState& game, std::uint64_t player, std::uint64_t club) {
  return std::ranges::any_of(
      game.contracts, [&](const Contract& contract) { return contract.player == player && contract.club == club; });
}

// Oldest first (equal ages in squad order) until the squad is back to the
// limit. A listed player who now belongs to another team, such as a
// graduate of the Founder Draft, only leaves this list; a player under
// contract with the club stays; anyone else is released from the game.
void release_surplus(GameState& game, std::uint64_t u16_id) {
  std::vector<std::pair<std::uint64_t, std::uint8_t>> by_age;
  const Team& listed = *find_team(game, u16_id);
  for (const std::size_t index : players_by_ids(game, listed.players)) {
    by_age.emplace_back(game.players[index].id, game.players[index].age);
  }
  std::ranges::stable_sort(by_age, [](const auto& a, const auto& b) { return a.second > b.second; });

  for (const auto& [id, age] : by_age) {
    Team& team = *find_team(game, u16_id);
    if (team.players.size() <= intake_squad_size) {
      return;
    }
    const Player* player = find_player(game, id);
    if (player == nullptr) {
      continue;  // already released: his id was listed twice
    }
    const bool in_this_squad = player->team == u16_id;
    if (in_this_squad && has_contract_with(game, id, game.player_club)) {
      continue;
    }
    if (in_this_squad) {
      delete_player(game, id);
    } else {
      std::erase(team.players, id);
    }
  }
}

struct Prospect {
  std::uint64_t id = 0;
  std::string name;
  std::uint8_t overall = 0;
};

std::size_t players_under_contract(const GameState& game, const Team& team) {
  return static_cast<std::size_t>(std::ranges::count_if(team.players, [&](std::uint64_t id) {
    const Player* player = find_player(game, id);
    return player != nullptr && player->team == team.id && has_contract_with(game, id, game.player_club);
  }));
}

// The inbox's word on the intake, counting and naming only the prospects
// the academy kept: a prospect released at once never joined it. When none
// stays, it gives the counts that left no place for them: the intake's, not
// the academy's, which may well have room for a signing.
std::string intake_report(const std::vector<Prospect>& kept, std::size_t under_contract) {
  if (kept.empty()) {
    return fmt::format(
        "No new prospect joins the academy this summer: the academy already holds {} players under contract, and "
        "the intake fills it only up to {}.",
        under_contract, intake_squad_size);
  }
  const Prospect& brightest = *std::ranges::max_element(kept, {}, &Prospect::overall);
  if (kept.size() == 1) {
    return fmt::format("1 new prospect joins the academy this summer: {}.", brightest.name);
  }
  return fmt::format("{} new prospects join the academy this summer. The brightest looks to be {}.", kept.size(),
      brightest.name);
}

}  // namespace

void youth_intake(GameState& game, GameRng& rng) {
  const IntakeSize size = intake_size(game);
  const std::uint64_t u16_id = game.player_team_u16;
  if (find_team(game, u16_id) == nullptr) {
    return;
  }
  const std::vector<Position> plan = squad_position_plan(youth_squad_counts);

  std::vector<Prospect> arrivals;
  for (std::uint32_t v = 0; v < size.prospects; ++v) {
    const PlayerSpec spec{.country = game.country.id,
        .profile = game.country.profile,
        .min_age = 15,
        .max_age = 16,
        .position = plan[v % plan.size()],
        .quality = size.quality,
        .youth = true};
    auto prospect = generate_player(game, rng, spec);
    if (!prospect) {
      break;  // the game has no ids left for further players
    }
    PersonName name = person_name(rng, game.country.adjective);
    prospect->first_name = std::move(name.first_name);
    prospect->last_name = std::move(name.last_name);
    prospect->club = game.player_club;
    prospect->team = u16_id;
    arrivals.push_back({prospect->id, player_name(*prospect), overall_rating(*prospect)});
    find_team(game, u16_id)->players.push_back(prospect->id);
    game.players.push_back(*std::move(prospect));
  }

  if (find_team(game, u16_id)->players.size() > intake_squad_size) {
    release_surplus(game, u16_id);
  }
  if (arrivals.empty()) {
    return;
  }
  const Team& squad = *find_team(game, u16_id);
  std::erase_if(arrivals, [&](const Prospect& prospect) { return !contains_id(squad.players, prospect.id); });
  push_inbox(game, "youth", "Academy youth intake", intake_report(arrivals, players_under_contract(game, squad)));
}

}  // namespace veldmark
