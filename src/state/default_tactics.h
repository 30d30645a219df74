#pragma once

#include "state/team.h"

namespace veldmark {

// The tactics every generated team starts with, and the ones a side plays
// with when its team cannot be found: 4-3-3, Balanced, pressing 55,
// defensive line 50, tempo 55, width 55, no line-up.
inline Tactics default_tactics() {
  return {.formation = "4-3-3",
      .mentality = Mentality::Balanced,
      .pressing = 55,
      .defensive_line = 50,
      .tempo = 55,
      .width = 55,
      .lineup = {},
      .positions = {}};
}

}  // namespace veldmark
