/*
 * Plays a live match forward from its stored minute to a requested one and folds the outcome into
 * the game's live match. Each call builds both sides afresh from the current line-ups, so a change
 * made between two calls counts from the next window on. The window's events go through live
 * discipline, which yields the red cards, and then join the feed and the running totals. The
 * stored minute moves last, because the possession weight is worked out from its old value.
 */
#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "rules/live_match.h"
#include "rules/live_match_discipline.h"
#include "rules/match_side_builder.h"
#include "sim/match_engine.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

// Room for the half-time and full-time lines that the finish adds.
constexpr std::size_t window_events_room = match_events_limit - (match_club_lines_limit - 1);

// Goals stop at 255 instead of wrapping round to a small number: 250 and 10 more give 255.
std::uint8_t add_goals(std::uint8_t total, std::uint8_t more) {
  return static_cast<std::uint8_t>(std::min<int>(total + more, std::numeric_limits<std::uint8_t>::max()));
}

}  // namespace

std::expected<void, std::string> sim_live_to_minute(GameState& game, GameRng& rng, std::uint8_t minute) {
  if (!game.live_match) {
    return std::unexpected(std::string("No match is in progress."));
  }
  LiveMatch& match = *game.live_match;
  const std::uint8_t target = std::min<std::uint8_t>(minute, 90);
  if (match.minute >= target) {
    return {};
  }
  const Fixture* fixture = find_fixture(game, match.fixture_id);
  if (fixture == nullptr) {
    return std::unexpected(std::string("Match not found."));
  }
  const MatchSide home = build_match_side(game, fixture->home, match.home_lineup);
  const MatchSide away = build_match_side(game, fixture->away, match.away_lineup);
  const MatchResult window =
      simulate_window(rng, home, away, static_cast<std::uint8_t>(match.minute + 1), target, match.events);
  std::vector<MatchEvent> red_cards = apply_live_discipline(match, window.events, fixture->home, rng);

  // A red card joins the feed after the window's events of its minute, not
  // after the whole window, so that the feed stays in minute order.
  const std::size_t window_start = match.events.size();
  match.events.insert(match.events.end(), window.events.begin(), window.events.end());
  std::ranges::move(red_cards, std::back_inserter(match.events));
  std::ranges::stable_sort(match.events.begin() + static_cast<std::ptrdiff_t>(window_start), match.events.end(), {},
                           &MatchEvent::minute);
  // The sort has put the latest events at the end, so those are the ones a full feed loses. Goals
  // still count, as they come from the window's totals.
  if (match.events.size() > window_events_room) {
    match.events.resize(window_events_room);
  }
  match.home_goals = add_goals(match.home_goals, window.home_goals);
  match.away_goals = add_goals(match.away_goals, window.away_goals);
  match.home_shots += window.stats.home_shots;
  match.away_shots += window.stats.away_shots;
  match.home_on_target += window.stats.home_on_target;
  match.away_on_target += window.stats.away_on_target;
  // Possession is weighted by minutes played: 30 minutes at 60 and 15 at 40 add up to 2400 over
  // 45, about 53.
  const std::uint32_t length = target - match.minute;
  match.poss_weighted += length * window.stats.home_possession;
  match.poss_minutes += length;
  match.minute = target;
  return {};
}

}  // namespace veldmark
