/*
 * Each case pairs a plain function that edits a game in place with the outcome expected once that
 * game is saved and read back. The edits reach the user's club through its id and other records as
 * the first or last of their lists, so the game passed in must already hold clubs, teams and
 * players. Growing comes before saving, and a game takes one case's edit, since a second could
 * bring in another refusal.
 */
#pragma once

// Games grown to just at, or one past, a bound on what a loaded game may
// hold, each with the sentence that refuses its save (empty when it loads).
// The loader's and the listing's tests save each and read it back.

#include <cstdint>
#include <string>
#include <string_view>

#include "state/game_state.h"
#include "state/state_helpers.h"
#include "support/kept_inputs.h"

namespace veldmark::testing_support {

struct OversizedSaveCase {
  std::string_view name;
  void (*grow)(GameState& game);
  std::string_view refusal;
};

// The result is dereferenced unchecked, so `player_club` must name a club in `game.clubs`.
inline Club& user_club_of(GameState& game) { return *find_by_id(game.clubs, game.player_club); }

// A text of that many control characters, each saved as a six-byte escape.
inline std::string control_characters(std::size_t count) { return std::string(count, '\x01'); }

// Text bounds count bytes as saved: 200 control characters at six bytes make 1,200, as do 300
// characters of four bytes, and one more "x" makes 1,201. Nine control characters make 54, past
// 48. Lists are replaced whole by `assign`, so their length is exact whatever they held.
inline const OversizedSaveCase oversized_save_cases[] = {
    {"club_name_at_bound", [](GameState& game) { user_club_of(game).name = control_characters(200); }, ""},
    {"club_name_past_bound", [](GameState& game) { game.clubs.back().name = control_characters(200) + "x"; },
     "This save cannot be loaded: a club's name holds more than 1,200 bytes."},
    {"city_at_bound", [](GameState& game) { user_club_of(game).city = characters(300); }, ""},
    {"player_name_past_bound", [](GameState& game) { game.players.back().last_name = control_characters(9); },
     "This save cannot be loaded: a player's last name holds more than 48 bytes."},
    {"lineup_at_bound", [](GameState& game) { game.teams.front().tactics.lineup.assign(128, 9000); }, ""},
    {"lineup_past_bound", [](GameState& game) { game.teams.front().tactics.lineup.assign(129, 9000); },
     "This save cannot be loaded: a team's line-up holds more than 128 entries."},
    {"positions_past_bound", [](GameState& game) { game.teams.back().tactics.positions.assign(129, {50, 50}); },
     "This save cannot be loaded: a team's list of positions holds more than 128 entries."},
    {"squad_at_bound", [](GameState& game) { game.teams.front().players.assign(128, 9000); }, ""},
    {"squad_past_bound", [](GameState& game) { game.teams.front().players.assign(129, 9000); },
     "This save cannot be loaded: a team's list of players holds more than 128 entries."},
    {"user_teams_past_bound",
     [](GameState& game) {
       Club& club = user_club_of(game);
       // Pads the list with copies of the first team's id, so no new team is needed.
       club.teams.resize(7, club.teams.front());
     },
     "This save cannot be loaded: a club's list of teams holds more than 6 entries."},
    {"user_fixtures_past_bound",
     [](GameState& game) {
       const std::uint64_t team = user_club_of(game).teams.front();
       // The 125 added fixtures exceed 124 by themselves, however many the team already had.
       for (std::uint32_t round = 0; round < 125; ++round) {
         game.fixtures.push_back(Fixture{.id = 90'000 + round, .competition = 0, .round = round, .day = round,
                                         .home = team, .away = 0, .result = std::nullopt});
       }
     },
     "This save cannot be loaded: the list of fixtures of the user's teams holds more than 124 entries."},
    {"inbox_past_bound",
     [](GameState& game) { game.inbox.resize(401, InboxItem{.day = 1, .title = "Note", .body = "", .kind = "system"}); },
     "This save cannot be loaded: the inbox holds more than 400 entries."},
};

}  // namespace veldmark::testing_support
