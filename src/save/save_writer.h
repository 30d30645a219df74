#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "save/save_error.h"
#include "save/save_measure.h"
#include "save/save_records.h"
#include "state/game_state.h"

namespace veldmark {

// The text of a save file: the envelope written two spaces to a level, its
// metadata in declaration order and the payload's keys in byte order, with no
// final line feed. The schema written is always the current one.
std::expected<std::string, SaveError> encode_save_json(SaveMetadata metadata, Json payload);

// The metadata a save of `game` labelled `label` carries.
SaveMetadata save_metadata_for(const GameState& game, std::string_view label);

// The most bytes the save with `measure` can take, without writing it.
std::size_t saved_bytes_at_most(const SaveMeasure& measure);

// The bytes of the save file of `game`, labelled with the slot name as the
// player typed it, or the sentence that says why it cannot be written.
std::expected<std::string, std::string> write_save_text(const GameState& game, std::string_view label);

}  // namespace veldmark
