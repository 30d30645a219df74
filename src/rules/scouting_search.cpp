/*
 * Runs one paid scouting sweep: it checks that the club can pay, makes the prospects in a local
 * list, then adds them to the game and the shortlist, drops the oldest beyond the limit and books
 * the cost. The steps that can be refused come before the lasting changes, so a refused sweep
 * leaves money, players and ids as they were.
 */
#include "rules/scouting_search.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "rules/contracts_player_removal.h"
#include "rules/squad_plan.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"
#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

constexpr std::size_t prospects_per_sweep = 5;

struct SearchFocus {
  std::uint8_t min_age = 0;
  std::uint8_t max_age = 0;
  bool youth = false;
};

SearchFocus search_focus(std::string_view focus) {
  if (focus == "youth") {
    return {15, 17, true};
  }
  if (focus == "bargains") {
    return {28, 33, false};
  }
  // Any other focus, a misspelt one included, searches this age range instead of being refused.
  return {20, 29, false};
}

}  // namespace

std::expected<void, std::string> run_scout_search(GameState& game, GameRng& rng, std::string_view focus) {
  const Club* club = find_club(game, game.player_club);
  if (club == nullptr || club->finance.balance < scouting_sweep_cost) {
    return std::unexpected(fmt::format("A scouting sweep costs {} — not enough funds.", scouting_sweep_cost));
  }
  const SearchFocus ages = search_focus(focus);
  // Each step of difficulty costs 5 points: at value 2 the base is 48, and the draw below makes it
  // 48 to 68.
  const int base = 58 - 5 * static_cast<int>(game.difficulty);
  const std::vector<Position> plan = squad_position_plan(senior_squad_counts);

  // The prospects are made aside, so that running out of ids changes nothing.
  const IdGen ids_before = game.ids;
  std::vector<Player> prospects;
  for (std::size_t j = 0; j < prospects_per_sweep; ++j) {
    // The prospects made so far number j, so the index below moves on by two each time: with 4 on
    // the shortlist it takes 4, 6, 8, 10 and 12, wrapping at the plan's end.
    const std::size_t shortlisted = game.scouting_pool.size() + prospects.size();
    const Position position = plan[(shortlisted + j) % plan.size()];
    const auto quality = static_cast<std::uint8_t>(std::min<int>(base + static_cast<int>(rng.below(21)), 86));
    auto prospect = generate_player(game, rng,
        {.country = game.country.id,
            .profile = game.country.profile,
            .min_age = ages.min_age,
            .max_age = ages.max_age,
            .position = position,
            .quality = quality,
            .youth = ages.youth});
    if (!prospect) {
      game.ids = ids_before;
      return std::unexpected(prospect.error());
    }
    PersonName name = person_name(rng, game.country.adjective);
    prospect->first_name = std::move(name.first_name);
    prospect->last_name = std::move(name.last_name);
    prospects.push_back(*std::move(prospect));
  }

  for (Player& prospect : prospects) {
    game.scouting_pool.push_back(prospect.id);
    game.players.push_back(std::move(prospect));
  }
  while (game.scouting_pool.size() > scouting_shortlist_limit) {
    // New prospects join at the end, so the front is the oldest.
    const std::uint64_t oldest = game.scouting_pool.front();
    game.scouting_pool.erase(game.scouting_pool.begin());
    delete_player(game, oldest);
  }
  Finance& finance = find_club(game, game.player_club)->finance;
  finance.balance -= scouting_sweep_cost;
  book_ledger_entry(finance, {game.day, -scouting_sweep_cost, "Scouting sweep"});
  return {};
}

}  // namespace veldmark
