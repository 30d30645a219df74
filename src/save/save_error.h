#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "json/parse_error.h"

namespace veldmark {

// The ways saving, loading and migrating can fail.
struct SerializationFailure {
  json::ParseError error;
};
struct NewerSchema {
  std::uint32_t found = 0;
  std::uint32_t supported = 0;
};
struct NoMigration {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
};
struct MigrationFailed {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::string message;
};
// A save that reads as a game but names records the game cannot run without.
struct InvalidSave {
  std::string reason;
};

using SaveError = std::variant<SerializationFailure, NewerSchema, NoMigration, MigrationFailed, InvalidSave>;

// The sentence the player sees for a save error.
std::string fmt_save_error(const SaveError& error);

}  // namespace veldmark
