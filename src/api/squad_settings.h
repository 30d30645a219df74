#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/tactics_input.h"
#include "state/game_state.h"

namespace veldmark {

// The mentality a submitted text names: case is ignored and '-' reads as '_';
// anything unrecognised plays Balanced.
Mentality mentality_from_text(std::string_view text);

// The most entries a submitted line-up, and its list of positions, may hold.
// A side fields eleven, so the screen never sends more; the lists come back in
// every reply that shows the team and in every save, so a longer one is
// refused. Repeats count each time. Lists read from a save are taken as they are.
inline constexpr std::size_t tactics_list_limit = 64;

// Stores submitted tactics on any team of the game, sliders and pitch
// coordinates capped at 100; the line-up is kept as given. A formation longer
// than kept_text_limit, or a line-up or list of positions longer than
// tactics_list_limit, is refused before anything changes.
std::expected<void, std::string> store_tactics(GameState& game, std::uint64_t team_id, TacticsInput input);

// The focus a text names, case ignored; nothing for an unknown text.
std::optional<TrainingFocus> parse_training_focus(std::string_view text);

}  // namespace veldmark
