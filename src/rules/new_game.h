#pragma once

// A whole new world from the player's options: the country, the player's club
// with its youth teams, staff and facilities, twelve rival youth clubs and the
// two youth competitions with their fixtures. The same options always give
// the same world.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "rules/new_game_options.h"
#include "sim/game_rng.h"
#include "state/country.h"
#include "state/enums.h"
#include "state/game_state.h"

namespace veldmark {

// Never fails: every option has a fallback.
GameState generate_new_game(const NewGameOptions& options);

// The new game a command asks for: refused, with the sentence the player
// sees, when a text the game would keep is too long (see kept_text.h).
std::expected<GameState, std::string> requested_new_game(const NewGameOptions& options);

// "#" and six hexadecimal digits of either case.
bool is_hex_colour(std::string_view text);

// The world seed of a game started without one: a hash of the club name's
// bytes exactly as typed, so a leading blank gives another world.
std::uint64_t club_name_seed(std::string_view club_name);

// How far the quality of the rival youth club at `index` (0 … 11) lies
// above the base: the rivals grow stronger down the list, 0, 1, 3, … 20.
std::uint8_t rival_quality_offset(std::size_t index);

// A U16 or U14 side of 22 players for the club, named from the style of
// `key`, appended to the game's players and teams and to the club's team
// list (when the club exists). Answers the team's id; fails only when the
// game has no ids left.
std::expected<std::uint64_t, std::string> generate_youth_team(GameState& game, std::uint64_t club, TeamLevel level,
                                                              const CountryProfile& profile, std::string_view key,
                                                              std::uint8_t quality, GameRng& rng);

// One leg of a round robin between the teams, a round a week from day 7,
// appended to the game's fixtures. Fails only when the game has no ids left.
std::expected<void, std::string> schedule_competition(GameState& game, std::uint64_t competition,
                                                      std::span<const std::uint64_t> teams);

}  // namespace veldmark
