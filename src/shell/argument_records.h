#pragma once

// The two structured command arguments, read from a generic JSON value in
// object form (by key; unknown keys skipped) or array form (by position).
// Both dispatchers use these readers; they differ only in how they present
// the sentence of a failure.

#include <expected>
#include <string>

#include "api/tactics_input.h"
#include "rules/new_game_options.h"
#include "state/codec.h"

namespace veldmark {

std::expected<NewGameOptions, std::string> read_new_game_options(const Json& value);
std::expected<TacticsInput, std::string> read_tactics_input(const Json& value);

}  // namespace veldmark
