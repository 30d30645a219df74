#pragma once

// New players: their attributes, abilities, development traits and names.
// The draws follow a fixed order that callers rely on to reproduce a world;
// see generate_player for the count.

#include <cstdint>
#include <expected>
#include <string>

#include "sim/game_rng.h"
#include "state/country.h"
#include "state/enums.h"
#include "state/game_state.h"
#include "state/player.h"

namespace veldmark {

// What a caller asks of generate_player.
struct PlayerSpec {
  std::uint64_t country = 0;
  CountryProfile profile{};
  std::uint8_t min_age = 0;
  std::uint8_t max_age = 0;
  Position position{};
  // The level the current ability is drawn around.
  std::uint8_t quality = 0;
  // A youth-team player's current ability stays well below his potential.
  bool youth = false;
};

// Twelve attributes drawn around the ability, shaped by the position and the
// country's technical, tactical and physical bias: 144 steps.
Attributes generate_attributes(GameRng& rng, Position position, std::uint8_t ability, const CountryProfile& profile);

// One player with the next id of the game's counter, named from the generic
// style (callers that want the country's names draw new ones afterwards) and
// attached to no club or team. Fails only when the game has no ids left.
// In the common case (an age range, a talent level of 6 or less, no distinct
// talent and no secondary position) it takes 260 steps.
std::expected<Player, std::string> generate_player(GameState& game, GameRng& rng, const PlayerSpec& spec);

}  // namespace veldmark
