#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/game_rng.h"
#include "sim/match_side.h"
#include "state/enums.h"
#include "state/match.h"

namespace veldmark {

// A side prepared for one engine call. It refers into its MatchSide, which
// must outlive it.
struct TeamProfile {
  // At most eleven players, best first.
  std::vector<const SidePlayer*> eleven;
  // Names the side's saves; "The keeper" when it fields no goalkeeper.
  std::string keeper_label;
  // Indices into `eleven` of the players who may shoot; may be empty.
  std::vector<std::size_t> shooters;
  const MatchSide* side = nullptr;
  double squad_factor = 0.0;
  double keeper = 0.0;
  double defence = 0.0;
  double midfield = 0.0;
  double attack = 0.0;
};

struct EngineEvent {
  std::uint8_t minute = 0;
  std::uint64_t team = 0;
  std::optional<std::uint64_t> player;
  MatchEventKind kind{};
  std::string text;
  // Made while generating for the home side; tells whose goal a Goal is.
  bool home = false;
};

// One side's counts for one engine call.
struct SideTallies {
  std::uint32_t shots = 0;
  std::uint32_t on_target = 0;
  // This side's shots on target that the opposing keeper saved.
  std::uint32_t saves = 0;
  std::uint8_t goals = 0;
  // Goals per index of the side's `eleven`.
  std::vector<std::uint32_t> scorer_goals;
};

// "{code} #{id}", for example WA #318.
std::string player_label(const SidePlayer& player);

// Plays n shots of the attacking side within minutes first … last, appending
// their events and counting them in the attacking side's tallies. Per shot
// the draws are: the minute (when the window is longer than one minute), the
// shooter (when there are shooters), on target, goal or near miss, and the
// commentary line (when an event is made).
void generate_chances(GameRng& rng, const TeamProfile& attacking, const TeamProfile& defending, bool home,
                      std::uint32_t shots, double conversion, std::uint8_t first, std::uint8_t last,
                      std::vector<EngineEvent>& events, SideTallies& tallies);

// The side's bookings (none to three) and at most one injury within minutes
// first … last. Bookings fall in minutes 10 to 90 and injuries in 15 to 88;
// each is drawn with its whole-match chance times the share of those minutes
// that the window covers. Two reals are drawn whatever the window, then the
// player, minute and line of each incident.
void generate_bookings_injuries(GameRng& rng, const TeamProfile& profile, bool home, std::uint8_t first,
                                std::uint8_t last, std::vector<EngineEvent>& events);

// What a match under way has shown of one side's incidents so far.
struct IncidentsShown {
  std::uint32_t bookings = 0;
  bool injury = false;
};

// The bookings and injury of the team's side among the match's events.
IncidentsShown incidents_shown(const std::vector<MatchEvent>& events, std::uint64_t team);

// The side's bookings and injury within minutes first … last of a match that
// has shown `shown` of them in the minutes before, drawn with the odds that
// the match played at once gives them there, given what it has shown: however
// a match is split into windows, it books and hurts each side as the match
// played at once does, at most three bookings and one injury. A window that
// holds every minute they can fall in, of a match that has shown none, draws
// exactly as generate_bookings_injuries. Any other window draws a real for its
// number of bookings, then the player, minute and line of each, then a real
// for the injury and, when there is one, its player, minute and line. A side
// without players draws nothing.
void generate_window_bookings_injuries(GameRng& rng, const TeamProfile& profile, bool home, std::uint8_t first,
                                       std::uint8_t last, const IncidentsShown& shown,
                                       std::vector<EngineEvent>& events);

}  // namespace veldmark
