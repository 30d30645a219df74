#pragma once

#include <cstdint>
#include <vector>

#include "sim/game_rng.h"
#include "state/live_match.h"

namespace veldmark {

// One draw per booking that names a player. A second booking or a straight
// red sends him off: he joins `sent_off`, leaves his line-up, and a red-card
// event is returned. A player already sent off in this match can be named by
// a booking of the same window, since the engine still fielded him; that
// booking costs its draw and changes nothing, so nobody is sent off twice.
std::vector<MatchEvent> apply_live_discipline(LiveMatch& match, const std::vector<MatchEvent>& window,
    std::uint64_t home_team, GameRng& rng);

}  // namespace veldmark
