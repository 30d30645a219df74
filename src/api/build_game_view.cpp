#include "api/build_game_view.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <ranges>
#include <utility>

#include "api/squad_views.h"
#include "api/stadium_stage.h"
#include "api/view_lookup.h"
#include "api/view_texts.h"
#include "rules/difficulty_settings.h"
#include "rules/standings.h"
#include "save/save_records.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

constexpr std::size_t ledger_shown = 50;
constexpr std::size_t inbox_shown = 50;
constexpr std::uint32_t gateway_games = 12;

std::string club_name(const Club* club) { return club == nullptr ? "TBD" : club->name; }
std::string club_color(const Club* club) { return club == nullptr ? "#666" : club->primary_color; }

std::optional<StadiumView> stadium_view(const GameState& game, const Club& club) {
  if (!club.stadium) return std::nullopt;
  const Stadium* stadium = find_by_id(game.stadiums, *club.stadium);
  if (stadium == nullptr) return std::nullopt;
  const StadiumStage stage = stadium_stage(stadium->capacity);
  return StadiumView{.name = stadium->name,
                     .capacity = stadium->capacity,
                     .quality = stadium->quality,
                     .stage = std::string(stage.stage),
                     .upgrade_cost = stage.upgrade_cost};
}

// A game without the user's club (only a damaged save has none) shows an
// empty club rather than failing.
ClubView club_view(const GameState& game, const Club* club) {
  if (club == nullptr) return {};
  return ClubView{.id = club->id,
                  .name = club->name,
                  .short_name = club->short_name,
                  .city = club->city,
                  .primary_color = club->primary_color,
                  .secondary_color = club->secondary_color,
                  .reputation = club->reputation,
                  .identity = std::string(enum_name(club->identity)),
                  .founding_story = club->founding_story,
                  .stadium = stadium_view(game, *club)};
}

CountryView country_view(const Country& country) {
  return CountryView{.id = country.id,
                     .name = country.name,
                     .adjective = country.adjective,
                     .size = std::string(enum_name(country.profile.size)),
                     .league_size = league_size(country.profile.size)};
}

// The ledger is kept oldest first; the view shows the newest entries first.
FinanceView finance_view(const Club* club) {
  if (club == nullptr) return {};
  const Finance& finance = club->finance;
  FinanceView view{.balance = finance.balance,
                   .weekly_wages = finance.weekly_wages,
                   .transfer_budget = finance.transfer_budget,
                   .ledger = {}};
  const std::size_t shown = std::min(finance.ledger.size(), ledger_shown);
  view.ledger.assign(finance.ledger.rbegin(), finance.ledger.rbegin() + static_cast<std::ptrdiff_t>(shown));
  return view;
}

const Standings* standings_of(const GameState& game, std::uint64_t competition_id) {
  const auto found = std::ranges::find(game.standings, competition_id, &Standings::competition);
  return found == game.standings.end() ? nullptr : &*found;
}

std::int32_t goal_difference(const TableRow& row) {
  const std::int64_t difference = std::int64_t{row.goals_for} - std::int64_t{row.goals_against};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      difference, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool is_user_team(const GameState& game, std::uint64_t team_id) {
  const Team* team = find_team(game, team_id);
  return team != nullptr && team->club == game.player_club;
}

TableRowView table_row_view(const GameState& game, const TableRow& row) {
  return TableRowView{.team_id = row.team,
                      .name = team_club_name(game, row.team),
                      .is_player = is_user_team(game, row.team),
                      .played = row.played,
                      .won = row.won,
                      .drawn = row.drawn,
                      .lost = row.lost,
                      .gf = row.goals_for,
                      .ga = row.goals_against,
                      .gd = goal_difference(row),
                      .points = row.points};
}

std::string gateway_status(const GameState& game, std::uint32_t played, std::uint32_t points) {
  if (game.founder_draft_available) return "passed";
  if (game.phase == Phase::Failed) return "failed";
  if (played >= gateway_games && points < difficulty_settings(game.difficulty).gateway_points_target) return "failed";
  return "in_progress";
}

GatewayView gateway_view(const GameState& game, std::uint64_t competition_id) {
  const std::uint64_t team = game.player_team_u16;
  GatewayView view{.total = gateway_games,
                   .points_target = difficulty_settings(game.difficulty).gateway_points_target,
                   .table = standings_table_view(game, competition_id)};
  if (const Standings* standings = standings_of(game, competition_id)) {
    const auto row = std::ranges::find(standings->rows, team, &TableRow::team);
    if (row != standings->rows.end()) {
      view.points = row->points;
      view.wins = row->won;
      view.draws = row->drawn;
      view.losses = row->lost;
    }
  }
  // Counted from the fixtures: the table is only as good as its updates.
  view.played = static_cast<std::uint32_t>(std::ranges::count_if(game.fixtures, [&](const Fixture& fixture) {
    return fixture.competition == competition_id && (fixture.home == team || fixture.away == team) &&
           fixture.result.has_value();
  }));
  view.status = gateway_status(game, view.played, view.points);
  return view;
}

LeagueView league_view(const GameState& game, std::uint64_t competition_id, std::optional<std::uint64_t> team) {
  LeagueView view{.name = competition_name(game, competition_id),
                  .table = standings_table_view(game, competition_id),
                  .player_position = std::nullopt};
  if (team) {
    const auto row = std::ranges::find(view.table, *team, &TableRowView::team_id);
    if (row != view.table.end()) view.player_position = static_cast<std::uint32_t>(row - view.table.begin() + 1);
  }
  return view;
}

// A gateway tried again is played by a new U16 side, made after the new game; the side the club
// was founded with was made just before its team, so only its players have ids below the team's.
// A gateway whose results rate none of them was played again in a later season. Results that
// rate nobody tell nothing and count as played at the first try, the common path.
bool gateway_played_again(const GameState& game) {
  if (!game.gateway_competition) return false;
  bool rated = false;
  for (const Fixture& fixture : game.fixtures) {
    if (fixture.competition != *game.gateway_competition || !fixture.result) continue;
    for (const auto& [player, rating] : fixture.result->ratings) {
      if (player < game.player_team_u16) return false;
      rated = true;
    }
  }
  return rated;
}

// Days count again from the start of each season, but a season end clears only the results of
// the competition it restarts. So the youth leagues keep theirs into the senior seasons, played
// before any of the division's. The U14 league is played in the first season only: a gateway
// passed at the first try shares its days, so their results mix by day, while one played again
// comes in a later season, after the whole U14 league.
enum class PlayedIn { u14_before_gateway_again, earlier_season, season_under_way };

PlayedIn played_in(const GameState& game, const Fixture& fixture, bool gateway_again) {
  if (!fixture.result) return PlayedIn::season_under_way;
  if (gateway_again && fixture.competition == game.u14_competition) return PlayedIn::u14_before_gateway_again;
  if (game.phase == Phase::Senior && fixture.competition != game.primary_division) return PlayedIn::earlier_season;
  return PlayedIn::season_under_way;
}

}  // namespace

std::string team_club_name(const GameState& game, std::uint64_t team_id) { return club_name(team_club(game, team_id)); }

std::string team_club_color(const GameState& game, std::uint64_t team_id) {
  return club_color(team_club(game, team_id));
}

std::vector<TableRowView> standings_table_view(const GameState& game, std::uint64_t competition_id) {
  const Standings* standings = standings_of(game, competition_id);
  if (standings == nullptr) return {};
  std::vector<TableRow> rows = standings->rows;
  sort_table(rows);
  std::vector<TableRowView> table;
  table.reserve(rows.size());
  for (const TableRow& row : rows) table.push_back(table_row_view(game, row));
  return table;
}

std::vector<FixtureView> collect_fixture_rows(const GameState& game, std::span<const std::uint64_t> team_ids) {
  auto involved = [&](std::uint64_t team) { return std::ranges::find(team_ids, team) != team_ids.end(); };
  // Ordered before the rows are built, so that the sort moves pointers rather than rows.
  std::vector<const Fixture*> listed;
  for (const Fixture& fixture : game.fixtures) {
    if (involved(fixture.home) || involved(fixture.away)) listed.push_back(&fixture);
  }
  const bool gateway_again = gateway_played_again(game);
  std::ranges::stable_sort(listed, {}, [&](const Fixture* fixture) {
    return std::pair(played_in(game, *fixture, gateway_again), fixture->day);
  });
  std::vector<FixtureView> rows;
  rows.reserve(listed.size());
  for (const Fixture* fixture : listed) {
    const MatchResult* result = fixture->result ? &*fixture->result : nullptr;
    const Club* home = team_club(game, fixture->home);
    const Club* away = team_club(game, fixture->away);
    rows.push_back(FixtureView{
        .match_id = fixture->id,
        .competition = competition_name(game, fixture->competition),
        .round = fixture->round,
        .day = fixture->day,
        .home_id = fixture->home,
        .away_id = fixture->away,
        .home_name = club_name(home),
        .away_name = club_name(away),
        .home_color = club_color(home),
        .away_color = club_color(away),
        .played = result != nullptr,
        .home_goals = result ? std::optional(result->home_goals) : std::nullopt,
        .away_goals = result ? std::optional(result->away_goals) : std::nullopt,
        .is_player = true,
    });
  }
  return rows;
}

GameView build_game_view(const GameState& game) {
  const Club* club = user_club(game);
  GameView view{
      .version = game.version,
      .schema_version = current_save_schema,
      .phase = std::string(enum_name(game.phase)),
      .difficulty = std::string(enum_name(game.difficulty)),
      .date_label = date_label(game.season_index, game.day),
      .day = game.day,
      .club = club_view(game, club),
      .country = country_view(game.country),
      .finance = finance_view(club),
      .training_focus = std::string(enum_name(game.training_focus)),
      .training_delegated = game.training_delegated,
  };
  if (game.gateway_competition) view.gateway = gateway_view(game, *game.gateway_competition);
  if (game.primary_division) view.league = league_view(game, *game.primary_division, game.player_team_senior);
  if (game.phase == Phase::YouthGateway && game.u14_competition) {
    view.u14 = league_view(game, *game.u14_competition, game.player_team_u14);
  }
  view.squads = squad_views(game);
  if (club != nullptr) {
    view.fixtures = collect_fixture_rows(game, club->teams);
  }
  const std::size_t inbox_count = std::min(game.inbox.size(), inbox_shown);
  view.inbox.assign(game.inbox.begin(), game.inbox.begin() + static_cast<std::ptrdiff_t>(inbox_count));
  view.objectives = game.objectives;
  view.facilities = facility_views(game);
  view.founder_draft_available = game.founder_draft_available && !game.founder_draft_done;
  return view;
}

}  // namespace veldmark
