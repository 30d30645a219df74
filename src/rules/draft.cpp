/*
 * Turns the user's youth project into a senior club. A pool of generated candidates and the best
 * U16 players is made once; a squad is then taken from it by the user's selection, by the
 * automatic pick, or by both together. Committing signs that squad, creates the senior team,
 * removes the unchosen candidates, pays in the founder budget and sets up the division. All of
 * this happens on a copy of the game that replaces the original only if every step succeeds, so
 * the inner steps may return an error halfway without undoing their work.
 */
#include "rules/draft.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "rules/contracts_player_removal.h"
#include "rules/contracts_signing.h"
#include "rules/contracts_wage_bill.h"
#include "rules/difficulty_settings.h"
#include "rules/draft_division.h"
#include "rules/squad_plan.h"
#include "rules/transfers_money.h"
#include "sim/position_rating.h"
#include "state/default_tactics.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"
#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

constexpr std::size_t pool_candidates = 36;
constexpr std::size_t graduates = 3;
// Ties the pool made here to the limit declared with the game state: 36 + 3 must equal it, so
// changing either count alone stops the build.
static_assert(pool_candidates + graduates == draft_pool_limit && draft_squad_size <= team_players_limit);

struct Rated {
  std::uint64_t id = 0;
  std::uint8_t overall = 0;
};

// Highest overall first; equal ratings keep their order and ids are never
// compared.
void sort_by_rating(std::vector<Rated>& players) {
  std::ranges::stable_sort(players, std::ranges::greater{}, &Rated::overall);
}

enum class Group : std::uint8_t { Goalkeepers, Defenders, Midfielders, Attackers };

Group group_of(Position position) {
  switch (position) {
    case Position::Goalkeeper: return Group::Goalkeepers;
    case Position::WideDefender:
    case Position::CentralDefender: return Group::Defenders;
    case Position::DefensiveMidfielder:
    case Position::CentralMidfielder:
    case Position::AttackingMidfielder: return Group::Midfielders;
    case Position::WideAttacker:
    case Position::CentralForward: return Group::Attackers;
  }
  // Reached only by a value outside the enumeration.
  return Group::Midfielders;
}

// Places taken from each group before the best of the rest fill the squad.
constexpr std::array<std::size_t, 4> group_quotas{3, 8, 8, 5};
// The quotas add up to 24, and these four bring the automatic squad to 28.
constexpr std::size_t best_of_rest = 4;

// Candidates' ages by the draw's last digit: 0–1 veterans, 2 teenagers,
// 3–9 players in their twenties.
std::pair<std::uint8_t, std::uint8_t> candidate_ages(std::uint64_t draw) {
  const std::uint64_t digit = draw % 10;
  if (digit <= 1) return {30, 34};
  if (digit == 2) return {18, 20};
  return {21, 29};
}

std::expected<void, std::string> add_candidates(GameState& game, GameRng& rng, std::vector<Player>& candidates) {
  const std::vector<Position> plan = squad_position_plan(senior_squad_counts);
  // Each step up in the difficulty's numeric value lowers the base by 5, so harder games offer
  // weaker candidates.
  const int base = 58 - 5 * static_cast<int>(game.difficulty);
  for (std::size_t i = 0; i < pool_candidates; ++i) {
    // The plan is walked again from its start when it is shorter than the pool, so the candidates
    // keep roughly its mix of positions.
    const Position position = plan[i % plan.size()];
    // The draw adds 0 to 22: a base of 58 gives 58 to 80. The order of the draws in this loop
    // decides which players a given generator state yields, so moving one changes the whole pool.
    const auto quality = static_cast<std::uint8_t>(std::min<std::uint64_t>(base + rng.next() % 23, 88));
    const auto [min_age, max_age] = candidate_ages(rng.next());
    auto player = generate_player(game, rng,
        PlayerSpec{game.country.id, game.country.profile, min_age, max_age, position, quality, false});
    if (!player) return std::unexpected(std::move(player.error()));
    PersonName name = person_name(rng, game.country.adjective);
    player->first_name = std::move(name.first_name);
    player->last_name = std::move(name.last_name);
    candidates.push_back(std::move(*player));
  }
  return {};
}

// Adds the ids of up to three U16 players with the highest overall. They stay on the U16 list too,
// and a smaller side gives as many as it has.
void add_graduates(const GameState& game, std::vector<std::uint64_t>& pool) {
  const Team* u16 = find_team(game, game.player_team_u16);
  if (u16 == nullptr) return;
  std::vector<Rated> squad;
  for (const std::uint64_t id : u16->players) {
    if (const Player* player = find_player(game, id)) squad.push_back({id, overall_rating(*player)});
  }
  sort_by_rating(squad);
  for (std::size_t i = 0; i < std::min(graduates, squad.size()); ++i) pool.push_back(squad[i].id);
}

// The selection's pool players in order, each once and at most 28, topped up
// from the automatic pick.
std::vector<std::uint64_t> chosen_squad(const GameState& game, std::span<const std::uint64_t> selection) {
  // Ids outside the pool and repeats are dropped without an error. With 20 valid choices, the
  // first 8 players of the automatic pick not yet chosen fill the squad; an empty selection yields
  // the automatic pick itself.
  std::vector<std::uint64_t> squad;
  for (const std::uint64_t id : selection) {
    if (squad.size() == draft_squad_size) break;
    if (contains_id(game.draft_pool, id) && !contains_id(squad, id)) squad.push_back(id);
  }
  for (const std::uint64_t id : draft_auto_pick(game)) {
    if (squad.size() == draft_squad_size) break;
    if (!contains_id(squad, id)) squad.push_back(id);
  }
  return squad;
}

// Signs every player of the squad to the senior team; answers the wage bill.
std::expected<std::int64_t, std::string> sign_squad(GameState& game, std::span<const std::uint64_t> squad,
    std::uint64_t team) {
  std::int64_t wage_bill = 0;
  for (const std::uint64_t id : squad) {
    // Stands only for an id without a player record; it equals the draft wage of a player rated
    // 60.
    std::uint32_t wage = 1400;
    if (Player* player = find_player(game, id)) {
      player->club = game.player_club;
      player->team = team;
      player->season_minutes = 0;
      wage = draft_wage(overall_rating(*player));
    }
    const auto contract = allocate_id(game);
    // Players signed before this point keep their changes, which is harmless only because the
    // caller works on a copy and drops it on error.
    if (!contract) return std::unexpected(contract.error());
    // A prospect signed from the shortlist already holds a contract with the
    // club; the draft's contract takes its place, as a player holds one.
    std::erase_if(game.contracts,
                  [&](const Contract& held) { return held.player == id && held.club == game.player_club; });
    // Runs two more seasons after this one, where an ordinary signing runs three.
    game.contracts.push_back(Contract{*contract, id, game.player_club, game.season_index,
                                      season_after(game.season_index, 2), wage, ContractStatus::Active});
    if (Player* player = find_player(game, id)) player->contract = *contract;
    wage_bill += wage;
  }
  return wage_bill;
}

void found_senior_club(GameState& game, std::int64_t wage_bill) {
  Club* club = find_club(game, game.player_club);
  if (club == nullptr) return;
  const std::int64_t budget = game.founder_budget;
  club->identity = ClubIdentity::FounderProject;
  club->reputation = 45;
  club->finance.balance = money_add(club->finance.balance, budget);
  // Six weeks of the squad's wages are held back from the budget, but a quarter of it is always
  // left. With 2,000,000 and a bill of 100,000 that is 1,400,000; with 300,000 it would be
  // 200,000, so 500,000 applies.
  club->finance.transfer_budget = std::max(money_add(budget, -6 * wage_bill), budget / 4);
  // The stored bill covers every contract of the club, while wage_bill counts the drafted squad
  // alone.
  recount_wage_bill(game);
  book_ledger_entry(club->finance, {game.day, budget, "Founder investment (national recognition)"});

  if (club->stadium.has_value()) {
    if (Stadium* stadium = find_by_id(game.stadiums, *club->stadium)) {
      stadium->name = fmt::format("{} Arena", game.country.adjective);
      stadium->capacity = 3000;
      stadium->quality = 55;
    }
  }
  for (const std::uint64_t id : club->facilities) {
    if (Facility* facility = find_by_id(game.facilities, id)) {
      facility->level = static_cast<std::uint8_t>(std::min(facility->level + 1, 5));
    }
  }
}

std::expected<void, std::string> build_senior_club(GameState& game, std::span<const std::uint64_t> selection,
    bool auto_build, GameRng& rng) {
  // Does nothing if the pool exists already; otherwise it is made now, so a commit works without
  // the pool having been asked for earlier.
  if (auto pool = draft_pool(game, rng); !pool) return pool;
  const std::vector<std::uint64_t> squad = auto_build ? draft_auto_pick(game) : chosen_squad(game, selection);
  const auto team = allocate_id(game);
  if (!team) return std::unexpected(team.error());
  // The team's id is needed before the team itself, as each player record names it; the team is
  // stored below, once the signing has succeeded.
  const auto wage_bill = sign_squad(game, squad, *team);
  if (!wage_bill) return std::unexpected(wage_bill.error());

  game.teams.push_back(Team{*team, game.player_club, TeamLevel::Senior, squad, default_tactics()});
  if (Club* club = find_club(game, game.player_club)) club->teams.push_back(*team);
  game.player_team_senior = *team;

  // Unchosen candidates leave the game; unchosen graduates stay in the U16 side.
  const Team* u16 = find_team(game, game.player_team_u16);
  // A copy of the list, so the test below does not depend on team lists that delete_player edits
  // during the loop.
  const std::vector<std::uint64_t> youth = u16 == nullptr ? std::vector<std::uint64_t>{} : u16->players;
  // delete_player leaves draft_pool alone, which is what allows walking it here.
  for (const std::uint64_t id : game.draft_pool) {
    if (!contains_id(squad, id) && !contains_id(youth, id)) delete_player(game, id);
  }

  found_senior_club(game, *wage_bill);
  const std::uint32_t league_clubs = league_size(game.country.profile.size);
  if (auto division = found_primary_division(game, rng, *team, league_clubs); !division) return division;

  game.phase = Phase::Senior;
  game.training_focus = TrainingFocus::Balanced;
  game.founder_draft_done = true;
  game.training_delegated = false;

  const auto [low, high] = projected_finish(league_clubs, game.difficulty);
  game.objectives.push_back({"Establish the club in the top flight",
      fmt::format("Staff project a finish around {}–{} this season. Prove them right — or better.", low, high),
      false});
  const Club* club = find_club(game, game.player_club);
  push_inbox(game, "senior", "Welcome to the primary division",
             fmt::format("{} enter senior football with a {}-man squad and a projected finish of {}–{}. The national "
                         "stage is yours.",
                         club == nullptr ? std::string{} : club->name, squad.size(), low, high));
  return {};
}

}  // namespace

// Scales the finishing range, given for 18 clubs, to the league's size. Medium (5 to 8) in a
// league of 12 gives 3.33 and 5.33, so 3 to 5. The best place is at least 1, the worst is at most
// the last place and never better than the best.
std::pair<std::uint32_t, std::uint32_t> projected_finish(std::uint32_t league_clubs, Difficulty difficulty) {
  const DifficultySettings settings = difficulty_settings(difficulty);
  const double scale = league_clubs / 18.0;
  const double low = std::max(std::round(settings.finish_best * scale), 1.0);
  const double worst = std::min(std::round(scale * settings.finish_worst), static_cast<double>(league_clubs));
  const double high = std::max(worst, low);
  return {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high)};
}

std::int64_t founder_budget_for(Difficulty difficulty) {
  // Rounded rather than cut, so a product a hair below a whole number does not lose one: 2,600,000
  // on Easy, 1,600,000 on Hard.
  return std::llround(2'000'000 * difficulty_settings(difficulty).budget_factor);
}

std::uint32_t draft_wage(std::uint8_t overall) {
  // Computed as int first, since an unsigned subtraction would wrap for ratings under 50. Those
  // earn the flat 200; 75 earns 12 × 625 + 200 = 7,700, and the cap makes 30,000 the highest wage.
  const std::uint32_t above = std::max(int{overall} - 50, 0);
  return std::min<std::uint32_t>(12 * above * above, 29'800) + 200;
}

std::expected<void, std::string> draft_pool(GameState& game, GameRng& rng) {
  // A second call keeps the first pool and draws nothing, so the user cannot get new candidates by
  // asking again.
  if (!game.draft_pool.empty() || game.founder_draft_done) return {};
  // The candidates join the game only once all of them exist: running out of
  // ids halfway leaves the game as it was.
  const IdGen ids_before = game.ids;
  std::vector<Player> candidates;
  if (auto added = add_candidates(game, rng, candidates); !added) {
    game.ids = ids_before;
    return added;
  }
  // Fixed together with the pool and paid in when the senior club is founded.
  game.founder_budget = founder_budget_for(game.difficulty);
  std::vector<std::uint64_t> pool;
  for (Player& player : candidates) {
    pool.push_back(player.id);
    game.players.push_back(std::move(player));
  }
  // Graduates follow the candidates, so at equal ratings within a group the automatic pick prefers
  // a candidate.
  add_graduates(game, pool);
  game.draft_pool = std::move(pool);
  return {};
}

// Takes the best of each position group up to its quota, then the four best left over from all
// groups. Of four goalkeepers, three are sure of a place and the fourth competes with the
// remaining outfield players. A group short of its quota gives what it has, and the squad is then
// smaller.
std::vector<std::uint64_t> draft_auto_pick(const GameState& game) {
  std::array<std::vector<Rated>, group_quotas.size()> groups;
  for (const std::uint64_t id : game.draft_pool) {
    if (const Player* player = find_player(game, id)) {
      groups[static_cast<std::size_t>(group_of(player->position))].push_back({id, overall_rating(*player)});
    }
  }
  std::vector<std::uint64_t> pick;
  std::vector<Rated> rest;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    sort_by_rating(groups[g]);
    const std::size_t taken = std::min(group_quotas[g], groups[g].size());
    for (std::size_t i = 0; i < taken; ++i) pick.push_back(groups[g][i].id);
    rest.insert(rest.end(), groups[g].begin() + static_cast<std::ptrdiff_t>(taken), groups[g].end());
  }
  // Matters only if the pool lists an id twice, when one entry could be picked and the other left
  // over.
  std::erase_if(rest, [&](const Rated& player) { return contains_id(pick, player.id); });
  // Sorted again because the leftovers are ordered only within their groups; ties now go by group
  // order.
  sort_by_rating(rest);
  for (std::size_t i = 0; i < std::min(best_of_rest, rest.size()); ++i) pick.push_back(rest[i].id);
  return pick;
}

std::expected<void, std::string> draft_commit(GameState& game, std::span<const std::uint64_t> selection,
    bool auto_build, GameRng& rng) {
  if (!game.founder_draft_available) return std::unexpected(std::string("The Founder Draft is not available yet."));
  if (game.founder_draft_done) return std::unexpected(std::string("The Founder Draft has already been taken."));
  // Built on a copy and swapped in at the end: a game that runs out of ids
  // halfway through stays as it was.
  GameState draft = game;
  // The generator is the caller's and not part of the copy, so its draws stay used even when the
  // build fails.
  auto built = build_senior_club(draft, selection, auto_build, rng);
  if (!built) return built;
  game = std::move(draft);
  return {};
}

}  // namespace veldmark
