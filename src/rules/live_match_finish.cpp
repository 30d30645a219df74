/*
 * Closes the live match: the remaining minutes are played, the match is taken out of the game, and
 * its score, events and ratings become the fixture's result. The table, the players' credit, the
 * caller's callback, the rest of the matchday and the card reviews then follow in that order. The
 * callback has to come before the matchday runs on, and the reviews come last, so they see the
 * squad as the matchday left it.
 */
#include <algorithm>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "rules/advance_matchday.h"
#include "rules/computer_fixtures.h"
#include "rules/live_match.h"
#include "rules/live_match_sides.h"
#include "rules/standings.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

// Commentary names no player and is filed under the home team, whichever side it speaks of.
MatchEvent commentary(std::uint8_t minute, std::uint64_t home_team, std::string text) {
  return {minute, home_team, std::nullopt, MatchEventKind::Commentary, std::move(text)};
}

// The events with the half-time and full-time lines, in minute order; each
// line follows the other events of its minute.
std::vector<MatchEvent> report_events(const GameState& game, const LiveMatch& match, const Fixture& fixture) {
  const std::string home_name = live_side_name(game, fixture.home);
  const std::string away_name = live_side_name(game, fixture.away);
  int half_home = 0;
  int half_away = 0;
  for (const MatchEvent& event : match.events) {
    // A goal in minute 45 still counts for the first half, matching the half-time line's own
    // minute.
    if (event.kind == MatchEventKind::Goal && event.minute <= 45) {
      ++(event.team == fixture.home ? half_home : half_away);
    }
  }
  std::vector<MatchEvent> events = match.events;
  events.push_back(commentary(45, fixture.home,
      fmt::format("Half time: {} {} - {} {}.", home_name, half_home, half_away, away_name)));
  events.push_back(commentary(90, fixture.home,
      fmt::format("Full time: {} {} - {} {}.", home_name, match.home_goals, match.away_goals, away_name)));
  // Stability keeps the two added lines behind the events that share their minute, since they were
  // appended last.
  std::ranges::stable_sort(events, {}, &MatchEvent::minute);
  return events;
}

// The home side's average share over the minutes counted, rounded down and capped at 100: a
// weighted sum of 330 over 6 minutes gives 55. Without counted minutes it is an even 50, which
// also avoids dividing by zero.
std::uint8_t home_possession(const LiveMatch& match) {
  if (match.poss_minutes == 0) {
    return 50;
  }
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(match.poss_weighted / match.poss_minutes, 100));
}

// Everybody who was on the pitch plays the full 90 minutes and tires by
// 22 − ⌊stamina / 9⌋, at least 8, whenever he came on.
void credit_playing_time(GameState& game, const LiveMatch& match) {
  std::vector<std::uint64_t> credited;
  // The lists overlap, as `player_appeared` starts out as the user's line-up. The `credited` list
  // keeps a player found in two of them from being credited and tired twice.
  for (const auto* list : {&match.home_lineup, &match.away_lineup, &match.player_appeared}) {
    for (const std::uint64_t id : *list) {
      if (std::ranges::find(credited, id) != credited.end()) {
        continue;
      }
      credited.push_back(id);
      if (Player* player = find_player(game, id)) credit_full_match(*player);
    }
  }
}

// The panel's verdict on one red card: rescinded, or a ban of 1 to 3 games.
struct Ban {
  std::uint8_t games = 0;
  std::string text;
};

// The second draw is made only if the card stands, so the chances are 15% rescinded, 17% (0.85 ×
// 0.2) for a longer ban and 68% for one game.
Ban review_red_card(GameRng& rng) {
  if (rng.real() < 0.15) {
    return {0, "rescinded on review — free to play"};
  }
  if (rng.real() < 0.2) {
    const auto games = static_cast<std::uint8_t>(2 + rng.below(2));
    return {games, fmt::format("a {}-game ban", games)};
  }
  return {1, "a one-game ban"};
}

void review_red_cards(GameState& game, GameRng& rng, const std::vector<std::uint64_t>& sent_off) {
  for (const std::uint64_t id : sent_off) {
    Player* player = find_player(game, id);
    // Opponents' cards, and those of players the matchday has removed from the club, are passed
    // over without a draw or a message.
    if (player == nullptr || player->club != game.player_club) {
      continue;
    }
    const std::string name = player_name(*player);
    const Ban ban = review_red_card(rng);
    // The ban adds to games still to be served: 1 left plus a 2-game ban makes 3. The sum is made
    // as an int and held at 255, so it cannot wrap round to a short ban.
    player->suspended_games = static_cast<std::uint8_t>(
        std::min<int>(player->suspended_games + ban.games, std::numeric_limits<std::uint8_t>::max()));
    push_inbox(game, "discipline", fmt::format("{}: red-card review", name),
        fmt::format("The disciplinary panel handed {} {}.", name, ban.text));
  }
}

}  // namespace

std::expected<LiveMatchFinish, std::string> finish_live_match(GameState& game, GameRng& rng,
    const LiveResultStored& on_stored) {
  if (!game.live_match) {
    return std::unexpected(std::string("No match is in progress."));
  }
  if (game.live_match->minute < 90) {
    // On success the match stands at minute 90, so the score and line-ups read below are final.
    if (auto played = sim_live_to_minute(game, rng, 90); !played) {
      return std::unexpected(played.error());
    }
  }
  // Looked up before the match is taken out, so that a failure keeps it.
  Fixture* fixture = find_fixture(game, game.live_match->fixture_id);
  if (fixture == nullptr) {
    return std::unexpected(std::string("Match not found."));
  }
  const LiveMatch match = std::move(*game.live_match);
  // Moving the value out leaves the optional engaged, so it is cleared explicitly. From here on
  // the game no longer counts as having a match in progress.
  game.live_match.reset();
  if (fixture->result) {
    // Played by another path while this match was open: that result and its
    // table entry stand, and nothing is counted a second time.
    if (on_stored) on_stored(game, *fixture);
    return LiveMatchFinish{fixture->id, std::nullopt};
  }

  // Copied out now because the matchday run below may change the game's fixtures; `fixture` is not
  // used after the callback.
  const std::uint64_t fixture_id = fixture->id;
  const std::uint64_t competition = fixture->competition;
  const std::uint64_t home = fixture->home;
  const std::uint64_t away = fixture->away;
  fixture->result = MatchResult{.home_goals = match.home_goals,
      .away_goals = match.away_goals,
      .stats = {match.home_shots, match.away_shots, match.home_on_target, match.away_on_target,
          home_possession(match)},
      .events = report_events(game, match, *fixture),
      .ratings = live_match_ratings(game, match, home, away)};
  update_standings(game, competition, home, away, match.home_goals, match.away_goals);
  credit_playing_time(game, match);
  if (on_stored) on_stored(game, *fixture);
  // Runs only once the result and table entry are stored, so that whatever the matchday decides
  // can count this match.
  std::optional<std::string> message = after_live_match(game, rng, game.day);
  review_red_cards(game, rng, match.sent_off);
  return LiveMatchFinish{fixture_id, std::move(message)};
}

}  // namespace veldmark
