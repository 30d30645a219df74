#pragma once

// What the scouts say about a player: ability estimates that blur with the
// difficulty's scouting accuracy, and a one-line note.

#include <string>

#include "state/game_state.h"

namespace veldmark {

struct EstimateTexts {
  std::string current;
  std::string potential;
};

// Above 0.85 accuracy the exact current ability and "~" the potential;
// otherwise ranges of ± (1 − accuracy) × 30 held to 1 … 100, and
// "Unclear" for the potential at 0.6 or below.
EstimateTexts estimate_texts(double accuracy, const Player& player);

// The low and high ends of a range of ± spread around `value`, held to 1 … 100.
std::string estimate_range(std::uint8_t value, int spread, std::string_view separator);

// The spread of the estimate ranges at this accuracy: 8 at 0.72, 15 at 0.5.
int estimate_spread(double accuracy);

// The one-line note on a draft candidate or a scouting prospect.
std::string scout_note_text(const GameState& game, const Player& player);

}  // namespace veldmark
