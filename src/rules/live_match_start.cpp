/*
 * Opens the user's next match: it finds the earliest day with an unplayed fixture of his, moves
 * the calendar there, plays that day's other fixtures and only then sets up the live match. Once
 * the day is found, that order matters, because line-ups depend on who is available on the game's
 * current day.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "rules/advance.h"
#include "rules/computer_fixtures.h"
#include "rules/lineup.h"
#include "rules/live_match.h"
#include "rules/live_match_sides.h"

namespace veldmark {

std::expected<void, std::string> start_live_match(GameState& game, GameRng& rng) {
  if (game.live_match) {
    return {};
  }
  if (game.phase == Phase::Failed) {
    return std::unexpected(std::string("The club project has ended."));
  }
  const std::vector<std::uint64_t> competitions = competitions_in_play(game);
  const std::uint64_t user_team = live_user_team(game);
  const auto open_in_play = [&](const Fixture& fixture) {
    return !fixture.result && std::ranges::find(competitions, fixture.competition) != competitions.end();
  };
  const auto users = [&](const Fixture& fixture) { return fixture.home == user_team || fixture.away == user_team; };

  std::optional<std::uint32_t> match_day;
  for (const Fixture& fixture : game.fixtures) {
    if (open_in_play(fixture) && users(fixture)) {
      // The fixture list need not be in day order: days 21 and then 14 give 14.
      match_day = std::min(match_day.value_or(fixture.day), fixture.day);
    }
  }
  if (!match_day) {
    return std::unexpected(std::string("You have no match to play right now."));
  }
  move_calendar_to(game, *match_day);

  const Fixture* own = nullptr;
  std::vector<std::uint64_t> others;
  for (const Fixture& fixture : game.fixtures) {
    if (!open_in_play(fixture) || fixture.day != *match_day) {
      continue;
    }
    // Only the first of the user's fixtures that day goes live; a further one would be played with
    // the others.
    if (own == nullptr && users(fixture)) {
      own = &fixture;
    } else {
      others.push_back(fixture.id);
    }
  }
  // The ids are copied because playing the other fixtures alters the game that `own` points into.
  const std::uint64_t fixture_id = own->id;
  const std::uint64_t home = own->home;
  const std::uint64_t away = own->away;
  for (const std::uint64_t id : others) {
    play_ai_fixture(game, id, rng);
  }

  LiveMatch match;
  match.fixture_id = fixture_id;
  match.player_is_home = home == user_team;
  match.home_lineup = auto_lineup(game, home);
  match.away_lineup = auto_lineup(game, away);
  // Starts as the user's eleven, so those who later leave the line-up still count as having
  // played.
  match.player_appeared = match.player_is_home ? match.home_lineup : match.away_lineup;
  match.events.push_back({0, home, std::nullopt, MatchEventKind::Commentary,
      fmt::format("Kick-off! {} vs {}.", live_side_name(game, home), live_side_name(game, away))});
  game.live_match = std::move(match);
  return {};
}

}  // namespace veldmark
