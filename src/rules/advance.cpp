/*
 * Moves the game's calendar and plays the fixtures on its way. advance_calendar first answers for
 * a failed club, an open live match in Play mode and a season without open fixtures. It then finds
 * the user's earliest open fixture and hands over to move_towards, which goes no further than that
 * day, or to play_matchday, which plays the day itself. Both call simulate_fixtures_until before
 * they set the calendar. The outcome comes back as an AdvanceResult, with a match id only when the
 * main side played.
 */
#include "rules/advance.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

#include "rules/advance_matchday.h"
#include "rules/computer_fixtures.h"
#include "rules/season_end.h"
#include "state/state_helpers.h"
#include "worldgen/unicode_text.h"

namespace veldmark {
namespace {

constexpr std::uint32_t last_day_ever = std::numeric_limits<std::uint32_t>::max();

bool involves(const Fixture& fixture, std::uint64_t team) { return fixture.home == team || fixture.away == team; }

std::vector<std::uint64_t> user_teams(const GameState& game) {
  const Club* club = find_club(game, game.player_club);
  return club == nullptr ? std::vector<std::uint64_t>{} : club->teams;
}

std::string week_message(std::uint32_t day) { return fmt::format("Advanced to week {} (day {}).", day / 7, day); }

// The matchday's message, and the played match id when the main side played.
AdvanceResult matchday_result(const GameState& game, std::uint32_t day) {
  // The main side is the senior team once there is one, and the U16s until then.
  const std::uint64_t main_team = game.player_team_senior.value_or(game.player_team_u16);
  const auto played_by = [&](std::uint64_t team) -> const Fixture* {
    for (const Fixture& fixture : game.fixtures) {
      if (fixture.day == day && fixture.result.has_value() && involves(fixture, team)) return &fixture;
    }
    return nullptr;
  };
  if (const Fixture* fixture = played_by(main_team)) {
    return {fixture->id, matchday_message(game, fixture->id, fixture->result->home_goals,
                                          fixture->result->away_goals, main_team)};
  }
  // The U14s' match supplies only text: the match id stays empty, since it stands for the main
  // side's fixture.
  if (const Fixture* fixture = played_by(game.player_team_u14)) {
    return {std::nullopt, "(U16 bye) U14s: " + matchday_message(game, fixture->id, fixture->result->home_goals,
                                                                fixture->result->away_goals, game.player_team_u14)};
  }
  return {std::nullopt, fmt::format("A matchday passes. Your side had a bye in week {}.", day / 7)};
}

// Plays every fixture of the given competitions still open on `day`, the user's own included, then
// runs the daily and training steps on the results. Expects `day` to be that of the user's
// earliest open fixture.
AdvanceResult play_matchday(GameState& game, GameRng& rng, std::span<const std::uint64_t> competitions,
    std::span<const std::uint64_t> teams, std::uint32_t day) {
  // Taken signed and wide: a matchday on day 0 has no day before it.
  const auto last_day_before = static_cast<std::uint32_t>(std::max<std::int64_t>(std::int64_t{day} - 1, 0));
  simulate_fixtures_until(game, rng, competitions, teams, last_day_before, day);
  move_calendar_to(game, day);

  // Ids are collected first because play_ai_fixture changes the game, so the loop over its
  // fixtures is finished before any is played.
  std::vector<std::uint64_t> matchday;
  for (const Fixture& fixture : game.fixtures) {
    if (contains_id(competitions, fixture.competition) && !fixture.result.has_value() && fixture.day == day) {
      matchday.push_back(fixture.id);
    }
  }
  for (const std::uint64_t id : matchday) {
    play_ai_fixture(game, id, rng);
  }
  // Must follow the matches: daily_tick looks for teams with a result on this day, and without one
  // nobody risks a knock.
  daily_tick(game, rng, day);
  development_pass(game, rng);

  // Built before the gateway check, as gateway_complete takes this message and returns the one
  // that replaces it.
  AdvanceResult result = matchday_result(game, day);
  if (game.phase == Phase::YouthGateway && !u16_gateway_games_left(game)) {
    result.message = gateway_complete(game, rng, result.message);
  }
  return result;
}

// Moves by the mode's step but stops at the user's next match. From day 10 a week aims at day 17:
// a match on day 14 stops the calendar there, while one on day 20 lets it reach day 17, reported
// as week 2.
AdvanceResult move_towards(GameState& game, GameRng& rng, AdvanceMode mode,
    std::span<const std::uint64_t> competitions, std::span<const std::uint64_t> teams,
    std::optional<std::uint32_t> next_match) {
  // Wide, so that a calendar near its end cannot wrap back to day 0.
  const std::uint64_t step = mode == AdvanceMode::ToMatch ? last_day_ever : mode == AdvanceMode::Day ? 1 : 7;
  const auto target = static_cast<std::uint32_t>(std::min<std::uint64_t>(game.day + step, last_day_ever));
  if (next_match.has_value()) {
    const std::uint32_t h = *next_match;
    // A match on or before the current day blocks every move, so the user cannot step past it.
    if (h <= game.day) return {std::nullopt, "You have a match today — play it."};
    const std::uint32_t to = std::min(h, target);
    simulate_fixtures_until(game, rng, competitions, teams, to, h);
    move_calendar_to(game, to);
    if (target >= h) return {std::nullopt, "Matchday reached — set your tactics, then play your match."};
    return {std::nullopt, week_message(to)};
  }
  std::uint32_t last_fixture_day = 0;
  for (const Fixture& fixture : game.fixtures) {
    if (contains_id(competitions, fixture.competition)) last_fixture_day = std::max(last_fixture_day, fixture.day);
  }
  // With no match of the user's left, the last fixture day of the competitions is the limit;
  // without it ToMatch would run to the largest day there is.
  const std::uint32_t to = std::min(last_fixture_day, target);
  simulate_fixtures_until(game, rng, competitions, teams, to, last_day_ever);
  move_calendar_to(game, to);
  return {std::nullopt, week_message(to)};
}

}  // namespace

AdvanceMode parse_advance_mode(std::string_view text) {
  const std::string mode = lower_case_for_matching(text);
  if (mode == "day") return AdvanceMode::Day;
  if (mode == "week") return AdvanceMode::Week;
  if (mode == "match" || mode == "tomatch" || mode == "to_match") return AdvanceMode::ToMatch;
  return AdvanceMode::Play;
}

std::vector<std::uint64_t> competitions_in_play(const GameState& game) {
  std::vector<std::uint64_t> competitions;
  // Once the draft is open the list is empty, so advance_calendar finds no open fixture and goes
  // to season_complete.
  if (game.phase == Phase::YouthGateway && !game.founder_draft_available) {
    if (game.gateway_competition) competitions.push_back(*game.gateway_competition);
    if (game.u14_competition) competitions.push_back(*game.u14_competition);
  } else if (game.phase == Phase::Senior && game.primary_division) {
    competitions.push_back(*game.primary_division);
  }
  return competitions;
}

AdvanceResult advance_calendar(GameState& game, GameRng& rng, AdvanceMode mode) {
  if (game.phase == Phase::Failed) return {std::nullopt, "The club project has ended."};
  // The open live match is today's user match: playing the day would play its
  // fixture a second time, behind the live match's back.
  if (mode == AdvanceMode::Play && game.live_match) return {std::nullopt, "You have a match today — play it."};
  const std::vector<std::uint64_t> competitions = competitions_in_play(game);
  const auto open_in_play = [&](const Fixture& fixture) {
    return contains_id(competitions, fixture.competition) && !fixture.result.has_value();
  };
  // Holds for every mode, and also when no competition is in play, since none_of is true when
  // nothing matches.
  if (std::ranges::none_of(game.fixtures, open_in_play)) return {std::nullopt, season_complete(game, rng)};

  const std::vector<std::uint64_t> teams = user_teams(game);
  std::optional<std::uint32_t> next_match;
  for (const Fixture& fixture : game.fixtures) {
    if (open_in_play(fixture) && (contains_id(teams, fixture.home) || contains_id(teams, fixture.away))) {
      // The minimum is taken over all fixtures, so their stored order does not matter; value_or
      // lets the first match found stand as the earliest so far.
      next_match = std::min(next_match.value_or(fixture.day), fixture.day);
    }
  }

  if (mode != AdvanceMode::Play) return move_towards(game, rng, mode, competitions, teams, next_match);
  // Other teams may still have open fixtures here; Play ends the season as soon as the user's
  // teams have none.
  if (!next_match.has_value()) return {std::nullopt, season_complete(game, rng)};
  return play_matchday(game, rng, competitions, teams, *next_match);
}

// The goals come from the caller, in home and away order, not from the fixture. `team` is taken as
// the away side whenever it is not the home side, so it must be one of the two. A 1-2 score seen
// from the away side reads "beat ... 2-1 away".
std::string matchday_message(const GameState& game, std::uint64_t fixture_id, std::uint8_t home_goals,
    std::uint8_t away_goals, std::uint64_t team) {
  const Fixture* fixture = find_fixture(game, fixture_id);
  if (fixture == nullptr) return {};
  const bool at_home = fixture->home == team;
  const std::uint64_t opponent = at_home ? fixture->away : fixture->home;

  std::string opponent_name = "opponents";
  if (const Team* opponent_team = find_team(game, opponent)) {
    if (const Club* club = find_club(game, opponent_team->club)) opponent_name = club->name;
  }
  const Club* own_club = find_club(game, game.player_club);
  const std::string own_name = own_club == nullptr ? std::string{} : own_club->name;

  const int scored = at_home ? home_goals : away_goals;
  const int conceded = at_home ? away_goals : home_goals;
  const char* verb = scored > conceded ? "beat" : scored == conceded ? "drew with" : "lost to";
  return fmt::format("{} {} {} {}-{} {}.", own_name, verb, opponent_name, scored, conceded,
                     at_home ? "at home" : "away");
}

void move_calendar_to(GameState& game, std::uint32_t day) {
  const std::uint32_t from = game.day;
  if (day < from) {
    for (Player& player : game.players) {
      // Only return days beyond the new day need moving. Going from day 300 to day 0, a return on
      // day 310 becomes day 10, and one on day 200, already past, becomes day 0.
      if (player.injured_until_day > day) {
        // Healed players (return day not after `from`) count no time left.
        const std::uint32_t left = player.injured_until_day > from ? player.injured_until_day - from : 0;
        player.injured_until_day = day + left;  // below the old return day, so no wrap
      }
    }
  }
  // Set last, because the loop measures the time left from the old day.
  game.day = day;
}

}  // namespace veldmark
