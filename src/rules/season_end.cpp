/*
 * Closes a season once nothing is left to play. season_complete picks the path by phase: a senior
 * game gets a review and is then carried into the next season, while a gateway game is judged by
 * gateway_complete on its points against the difficulty's target. A missed target leads either to
 * youth_arrivals, which swaps the U16 squad and reopens the same fixtures, or to the Failed phase.
 * On both paths the table has to be read before it is zeroed, since the review and the verdict
 * come from it.
 */
#include "rules/season_end.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rules/advance_matchday.h"
#include "rules/contracts_expiry.h"
#include "rules/contracts_player_removal.h"
#include "rules/difficulty_settings.h"
#include "rules/standings.h"
#include "rules/transfers_rival_offers.h"
#include "rules/world_generation.h"
#include "rules/youth_intake.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"
#include "worldgen/unicode_text.h"

namespace veldmark {
namespace {

// The first table of the competition, or nullptr; const as the game is.
template <class Game>
auto first_table(Game& game, std::uint64_t competition) -> decltype(&game.standings.front()) {
  const auto found = std::ranges::find(game.standings, competition, &Standings::competition);
  return found == game.standings.end() ? nullptr : &*found;
}

std::string club_name_of(const GameState& game, std::uint64_t club_id) {
  const Club* club = find_club(game, club_id);
  return club == nullptr ? std::string{} : club->name;
}

std::string team_club_name(const GameState& game, std::uint64_t team_id) {
  const Team* team = find_team(game, team_id);
  return team == nullptr ? std::string{} : club_name_of(game, team->club);
}

void clear_results(GameState& game, std::uint64_t competition) {
  for (Fixture& fixture : game.fixtures) {
    if (fixture.competition == competition) fixture.result.reset();
  }
}

// Rows and their order stay; only the counts start again.
void zero_table(GameState& game, std::uint64_t competition) {
  if (Standings* table = first_table(game, competition)) {
    for (TableRow& row : table->rows) row = TableRow{.team = row.team};
  }
}

// The final table ranked; a division without a table reads as an empty one,
// so the season still turns over with position 0 and no champion.
std::string season_review(const GameState& game, std::uint64_t division) {
  std::vector<TableRow> rows;
  // Ranks a copy, since the game is const here and the stored table keeps its own order.
  if (const Standings* table = first_table(game, division)) rows = table->rows;
  sort_table(rows);

  const std::uint64_t user_team = game.player_team_senior.value_or(game.player_team_u16);
  const auto user_row = std::ranges::find(rows, user_team, &TableRow::team);
  const std::int64_t position = user_row == rows.end() ? 0 : (user_row - rows.begin()) + 1;
  const std::string champion = rows.empty() ? std::string{} : team_club_name(game, rows.front().team);
  const std::int64_t clubs =
      std::max<std::int64_t>(static_cast<std::int64_t>(rows.size()), league_size(game.country.profile.size));

  // The last three places: with 18 clubs, 16 to 18. Because clubs is never below the league size,
  // a table with missing rows does not move the zone up.
  if (position >= clubs - 2) {
    return "A tough season — your club is in the relegation places. Rebuild and climb back.";
  }
  if (position == 1) {
    return fmt::format("Champions! {} win the primary division.", club_name_of(game, game.player_club));
  }
  return fmt::format("Season complete — finished {} of {}. {} took the title.", position, clubs, champion);
}

std::string senior_season_end(GameState& game, GameRng& rng, std::uint64_t division) {
  // Taken first, because the table it reads is zeroed at the end of this function.
  const std::string review = season_review(game, division);
  game.season_index += 1;
  // The index has already moved on, so an index of 0 before the call gives the title "Season 1
  // review".
  push_inbox(game, "season", fmt::format("Season {} review", game.season_index), review);

  for (Player& player : game.players) {
    // The sum is an int, so it cannot wrap in 8 bits: 39 becomes 40, and 40 stays 40.
    player.age = static_cast<std::uint8_t>(std::min(player.age + 1, 40));
    player.season_minutes = 0;
  }
  development_pass(game, rng);
  contract_expiry_notice(game);
  youth_intake(game, rng);
  // Bids are drawn up from the senior squad as it stands now, so this follows the steps that
  // change players and squads.
  generate_rival_offers(game, rng);
  clear_results(game, division);
  zero_table(game, division);
  return review + " A new season begins.";
}

// A missing competition, table or row counts as 0 points, which the verdict then holds against the
// target like a real score.
std::uint32_t gateway_points(const GameState& game) {
  if (!game.gateway_competition.has_value()) return 0;
  const Standings* table = first_table(game, *game.gateway_competition);
  if (table == nullptr) return 0;
  const auto row = std::ranges::find(table->rows, game.player_team_u16, &TableRow::team);
  return row == table->rows.end() ? 0 : row->points;
}

// The verdicts put the message and a space in front of their text; with an empty message this
// takes the leading space away.
std::string trimmed(const std::string& text) { return std::string(trim_white_space(text)); }

// Deletes the players with these ids and, with them, their contracts. The
// ids are a copy: deleting a player takes him off the very list they may
// come from.
void release_players(GameState& game, std::vector<std::uint64_t> ids) {
  for (const std::uint64_t id : ids) {
    delete_player(game, id);
  }
}

}  // namespace

std::string season_complete(GameState& game, GameRng& rng) {
  switch (game.phase) {
    case Phase::YouthGateway:
      if (game.founder_draft_available && !game.founder_draft_done) {
        return "The Youth Gateway is complete. The Founder Draft awaits — build your senior squad.";
      }
      return gateway_complete(game, rng, "");
    case Phase::Failed:
      return "The club project has ended.";
    case Phase::Senior:
      break;
  }
  // Without a division nothing is touched: the season index, ages and table stay as they were.
  if (!game.primary_division.has_value()) return "Season complete.";
  return senior_season_end(game, rng, *game.primary_division);
}

// A pass sets founder_draft_available and a failure on Hard changes the phase, and either makes
// the first check hand the message back on a later call, so the verdict is not repeated. A retry
// leaves both alone, so the next gateway season can be judged again. Reaching the target exactly
// is a pass: with a target of 20, 20 points pass and 19 miss.
std::string gateway_complete(GameState& game, GameRng& rng, const std::string& message) {
  if (game.phase != Phase::YouthGateway || game.founder_draft_available) return message;
  // Kept in a local because a retry zeroes the table before the inbox text quotes the points.
  const std::uint32_t points = gateway_points(game);
  const std::uint32_t target = difficulty_settings(game.difficulty).gateway_points_target;

  if (points >= target) {
    game.founder_draft_available = true;
    if (!game.objectives.empty()) game.objectives.front().done = true;
    push_inbox(game, "gateway", "National recognition earned!",
               fmt::format("Your U16 side took {} points from 12 games (target {}). The country has noticed — a "
                           "place in the primary division and a Founder Draft await.",
                           points, target));
    return trimmed(fmt::format("{} Gateway PASSED with {}/{} points. The Founder Draft is unlocked.", message, points,
                               target));
  }
  switch (game.difficulty) {
    case Difficulty::Easy:
      // On failure the error alone is returned, without the message, and no inbox entry is
      // written.
      if (auto arrived = youth_arrivals(game, rng, true); !arrived) return arrived.error();
      push_inbox(game, "gateway", "A fresh intake arrives",
                 fmt::format("{}/{} points fell short, but a stronger new youth intake joins the club. Go again.",
                             points, target));
      return trimmed(fmt::format("{} Gateway missed ({}/{}). A stronger intake arrives — retry the season.", message,
                                 points, target));
    case Difficulty::Medium:
      if (auto arrived = youth_arrivals(game, rng, false); !arrived) return arrived.error();
      push_inbox(game, "gateway", "Lessons learned",
                 fmt::format("{}/{} points short. Your staff deliver sharper reports so you can improve — the season "
                             "resets.",
                             points, target));
      return trimmed(fmt::format("{} Gateway missed ({}/{}). Staff insight improves; retry the season.", message,
                                 points, target));
    case Difficulty::Hard:
      break;
  }
  game.phase = Phase::Failed;
  push_inbox(game, "gateway", "The dream ends here",
             fmt::format("Only {} of {} points. On Hard, the founding project fails. You must start over.", points,
                         target));
  return trimmed(fmt::format("{} Gateway FAILED ({}/{}). On Hard, the save ends.", message, points, target));
}

std::expected<void, std::string> youth_arrivals(GameState& game, GameRng& rng, bool stronger) {
  // The new squad exists before anything else changes, so that a game out of
  // record ids keeps its old squad. Nothing before it draws.
  const IdGen ids_before = game.ids;
  auto squad = generate_squad(game, rng, game.country.id, game.country.profile, youth_squad_counts, 15, 16,
                              stronger ? 60 : 52, true);
  if (!squad) {
    // Gives back the ids that a partly built squad may have taken.
    game.ids = ids_before;
    return std::unexpected(std::move(squad.error()));
  }
  game.season_index += 1;
  if (const Team* team = find_team(game, game.player_team_u16)) {
    // The old players go before the team's list is overwritten below; otherwise they would stay in
    // game.players with no squad listing them.
    release_players(game, team->players);
  }

  std::vector<std::uint64_t> ids;
  for (Player& player : *squad) {
    PersonName name = person_name(rng, game.country.adjective);
    player.first_name = std::move(name.first_name);
    player.last_name = std::move(name.last_name);
    player.club = game.player_club;
    player.team = game.player_team_u16;
    ids.push_back(player.id);
    game.players.push_back(std::move(player));
  }
  if (Team* team = find_team(game, game.player_team_u16)) {
    team->players = std::move(ids);
    // A lineup chosen from the released squad must not carry over to the new one.
    team->tactics.lineup.clear();
  }

  if (game.gateway_competition.has_value()) {
    clear_results(game, *game.gateway_competition);
    zero_table(game, *game.gateway_competition);
  }
  // Covers every player in the game, not just the U16 side.
  for (Player& player : game.players) player.season_minutes = 0;
  return {};
}

}  // namespace veldmark
