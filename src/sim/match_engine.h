#pragma once

#include <cstdint>
#include <vector>

#include "sim/game_rng.h"
#include "sim/match_events.h"
#include "sim/match_side.h"
#include "state/match.h"

namespace veldmark {

// The side's eleven (best overall first, ties by lower id), its line strengths,
// keeper label and shooters. Draws nothing. The profile refers into `side`.
TeamProfile team_profile(const MatchSide& side);
TeamProfile team_profile(MatchSide&&) = delete;

// Everything of a match between two sides that follows without a draw. The
// profiles refer into the sides.
struct MatchOutlook {
  TeamProfile home;
  TeamProfile away;
  // Shots of a whole match, 2 to 26 a side.
  std::uint32_t home_shots = 0;
  std::uint32_t away_shots = 0;
  // Percent, 25 to 75.
  std::uint8_t home_possession = 0;
  // The chance that a shot on target is a goal.
  double home_conversion = 0.0;
  double away_conversion = 0.0;
};

MatchOutlook match_outlook(const MatchSide& home, const MatchSide& away);
MatchOutlook match_outlook(MatchSide&&, const MatchSide&) = delete;
MatchOutlook match_outlook(const MatchSide&, MatchSide&&) = delete;

// A whole match, minutes 1 to 90, with kick-off, half-time and full-time lines.
// Neither entry point fails: a side without players still plays.
MatchResult simulate_match(GameRng& rng, const MatchSide& home, const MatchSide& away);

// Minutes first … last of a live match alone, with shots scaled to the
// window's length; no kick-off, half-time or full-time line. `earlier` holds
// the match's events before the window: each side's bookings and injury follow
// on from those it has shown, so that however the match is split into windows
// they come as often as in the match played at once, and a window of minutes
// 1 to 90 draws exactly as that. A last minute below the first counts as a
// one-minute window.
MatchResult simulate_window(GameRng& rng, const MatchSide& home, const MatchSide& away, std::uint8_t first,
                            std::uint8_t last, const std::vector<MatchEvent>& earlier);

// The events in order, without their home flags.
std::vector<MatchEvent> events_in_window(const std::vector<EngineEvent>& events);

}  // namespace veldmark
