/*
 * Founds the user's league in a game still being built: rival clubs are generated one by one, then
 * the fixtures, the competition record and the empty table are added around them. `add_rival`
 * writes its club, players and team straight into the game and hands back the two ids, which are
 * collected with the user's own at index 0. Ids and random draws are consumed in a fixed order, so
 * reordering steps changes the world that a given seed produces. An error part-way leaves the
 * records added so far in place.
 */
#include "rules/draft_division.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/schedule.h"
#include "rules/squad_plan.h"
#include "rules/world_generation.h"
#include "state/default_tactics.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

// The ids of one finished rival: the competition lists clubs, while fixtures and table rows name
// teams.
struct Member {
  std::uint64_t club = 0;
  std::uint64_t team = 0;
};

// Rival K of a league of L clubs: reputation 40 + K and squad quality
// 55 + ⌊30K / L⌋, so the field runs from weakest to strongest.
std::expected<Member, std::string> add_rival(GameState& game, GameRng& rng, std::uint32_t k,
    std::uint32_t league_clubs) {
  // The product is taken in 64 bits, so it cannot overflow. With 10 clubs, K runs from 0 to 8: the
  // last rival gets 240 / 10 = 24, so quality 79 and reputation 48.
  const auto strength = static_cast<std::uint8_t>(std::uint64_t{30} * k / league_clubs);
  const std::string place = place_name(rng, game.country.adjective);
  ClubName names = club_name(rng, place);
  const auto club_id = allocate_id(game);
  if (!club_id) return std::unexpected(club_id.error());
  Club club;
  club.id = *club_id;
  club.name = std::move(names.name);
  club.short_name = std::move(names.short_name);
  club.country = game.country.id;
  club.city = place;
  club.primary_color = "#8899aa";
  club.secondary_color = "#ffffff";
  club.identity = ClubIdentity::LocalTradition;
  club.reputation = static_cast<std::uint8_t>(40 + k);
  game.clubs.push_back(std::move(club));

  auto squad = generate_squad(game, rng, game.country.id, game.country.profile, senior_squad_counts, 18, 34,
                              static_cast<std::uint8_t>(55 + strength), false);
  if (!squad) return std::unexpected(std::move(squad.error()));
  const auto team_id = allocate_id(game);
  if (!team_id) return std::unexpected(team_id.error());

  Team team{*team_id, *club_id, TeamLevel::Senior, {}, default_tactics()};
  for (Player& player : *squad) {
    PersonName name = person_name(rng, game.country.adjective);
    player.first_name = std::move(name.first_name);
    player.last_name = std::move(name.last_name);
    player.club = *club_id;
    player.team = *team_id;
    team.players.push_back(player.id);
    game.players.push_back(std::move(player));
  }
  game.teams.push_back(std::move(team));
  // The local club was moved into the game before the team had an id, so the stored one is looked
  // up to link the team.
  if (Club* added = find_club(game, *club_id)) added->teams.push_back(*team_id);
  return Member{*club_id, *team_id};
}

}  // namespace

std::expected<void, std::string> found_primary_division(GameState& game, GameRng& rng, std::uint64_t senior_team,
    std::uint32_t league_clubs) {
  // Taken before the rivals are made because every fixture refers to it, although the competition
  // itself is stored last.
  const auto division = allocate_id(game);
  if (!division) return std::unexpected(division.error());
  std::vector<std::uint64_t> teams{senior_team};
  std::vector<std::uint64_t> clubs{game.player_club};
  // The user's club fills one place, so a league of 10 gets 9 rivals. With 0 or 1 clubs the loop
  // never runs, which also keeps the division by `league_clubs` away from zero.
  for (std::uint32_t k = 0; k + 1 < league_clubs; ++k) {
    const auto rival = add_rival(game, rng, k, league_clubs);
    if (!rival) return std::unexpected(rival.error());
    teams.push_back(rival->team);
    clubs.push_back(rival->club);
  }

  for (const Pairing& pairing : double_round_robin(teams.size())) {
    const auto id = allocate_id(game);
    if (!id) return std::unexpected(id.error());
    // A pairing holds indexes into `teams`, not ids. Round 0 falls on day 14, round 1 on day 21.
    game.fixtures.push_back(Fixture{*id, *division, pairing.round, 7 * pairing.round + 14, teams[pairing.first],
                                    teams[pairing.second], std::nullopt});
  }

  game.competitions.push_back(Competition{*division, fmt::format("{} Primary Division", game.country.adjective),
                                          CompetitionKind::PrimaryDivision, game.country.id, clubs, 60});
  game.primary_division = *division;
  Standings table{*division, {}};
  for (const std::uint64_t team : teams) table.rows.push_back(TableRow{.team = team});
  game.standings.push_back(std::move(table));
  return {};
}

}  // namespace veldmark
