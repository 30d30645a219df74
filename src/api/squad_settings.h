#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/tactics_input.h"
#include "state/game_state.h"
#include "state/play_limits.h"

namespace veldmark {

// The mentality a submitted text names: case is ignored and '-' reads as '_';
// anything unrecognised plays Balanced.
Mentality mentality_from_text(std::string_view text);

// Stores submitted tactics on any team of the game, sliders and pitch
// coordinates capped at 100; the line-up is kept as given. A formation longer
// than kept_text_limit, or a line-up or list of positions longer than
// tactics_list_limit, is refused before anything changes.
std::expected<void, std::string> store_tactics(GameState& game, std::uint64_t team_id, TacticsInput input);

// The focus a text names, case ignored; nothing for an unknown text.
std::optional<TrainingFocus> parse_training_focus(std::string_view text);

}  // namespace veldmark
