#pragma once

// The game's clock: moving the calendar a day, a week, to the user's next
// match, or through the whole of his next matchday.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

enum class AdvanceMode : std::uint8_t { Day, Week, ToMatch, Play };

// Case-insensitive: "day", "week", and "match", "tomatch" or "to_match" for
// ToMatch; anything else, the empty text included, means Play.
AdvanceMode parse_advance_mode(std::string_view text);

struct AdvanceResult {
  // The user's main fixture of the matchday, when Play played one.
  std::optional<std::uint64_t> played_match_id{};
  std::string message{};
};

// Never fails: refusals and the season's turning points are messages.
AdvanceResult advance_calendar(GameState& game, GameRng& rng, AdvanceMode mode);

// The competitions whose fixtures the calendar plays in the game's phase:
// the gateway and the U14 league until the Founder Draft opens, the Primary
// Division in the senior phase, none otherwise.
std::vector<std::uint64_t> competitions_in_play(const GameState& game);

// "{club} beat {opponents} 2-1 at home." from the side of `team`; the empty
// text when there is no such fixture.
std::string matchday_message(const GameState& game, std::uint64_t fixture_id, std::uint8_t home_goals,
    std::uint8_t away_goals, std::uint64_t team);

// Sets the calendar to `day`. When that moves it back (a new season replays
// the same fixture days), every injury keeps the time it still had to run,
// so that a knock late in one season does not sideline the player through
// most of the next; injuries already healed stay healed.
void move_calendar_to(GameState& game, std::uint32_t day);

}  // namespace veldmark
