#pragma once

#include <cstdint>
#include <string_view>

#include "sim/game_rng.h"

namespace veldmark {

// The generator of one game command: drawn afresh from the world seed and the
// game's action counter, so replaying the same commands replays the same game.
GameRng action_seed(std::uint64_t world_seed, std::uint64_t nonce);

// A generator of its own for one topic of a new world ("setup", a country),
// so that adding draws to one topic never shifts another.
GameRng topic_seed(std::uint64_t world_seed, std::string_view topic);

}  // namespace veldmark
