/*
 * Builds players, tactics and whole sides with uniform values, so that a test states only what it
 * cares about. standard_side hands a fixed list of positions to side_of, which makes each player
 * through side_player.
 */
#pragma once

// Sides for engine tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "sim/match_side.h"

namespace veldmark::testing {

// Fills all twelve attributes alike, so their order does not matter here.
inline Attributes uniform_attributes(std::uint8_t x) {
  return {x, x, x, x, x, x, x, x, x, x, x, x};
}

inline SidePlayer side_player(std::uint64_t id, Position position, std::uint8_t overall = 60,
                              std::uint8_t condition = 100, std::uint8_t attributes = 60) {
  return {id, uniform_attributes(attributes), overall, condition, position};
}

// One slider value serves pressing, defensive line, tempo and width.
inline Tactics flat_tactics(Mentality mentality = Mentality::Balanced, std::uint8_t slider = 50) {
  Tactics tactics;
  tactics.formation = "4-3-3";
  tactics.mentality = mentality;
  tactics.pressing = slider;
  tactics.defensive_line = slider;
  tactics.tempo = slider;
  tactics.width = slider;
  return tactics;
}

inline MatchSide side_of(std::string name, std::uint64_t team_id, std::initializer_list<Position> positions,
                         std::uint64_t first_id, Tactics tactics = flat_tactics()) {
  MatchSide side{std::move(name), team_id, std::move(tactics), {}};
  std::uint64_t id = first_id;
  for (const Position p : positions) {
    // Ids count up in the order of the positions: a standard side starting at 101 has its
    // goalkeeper at 101 and its forwards at 109 to 111.
    side.players.push_back(side_player(id++, p));
  }
  return side;
}

// One GK, two WD, two CD, three CM, three CF, every player 60 all round.
inline MatchSide standard_side(std::string name, std::uint64_t team_id, std::uint64_t first_id) {
  using enum Position;
  return side_of(std::move(name), team_id,
                 {Goalkeeper, WideDefender, WideDefender, CentralDefender, CentralDefender, CentralMidfielder,
                  CentralMidfielder, CentralMidfielder, CentralForward, CentralForward, CentralForward},
                 first_id);
}

}  // namespace veldmark::testing
