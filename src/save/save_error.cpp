/*
 * Turns whichever failure a SaveError holds into one sentence, picking the wording by the
 * alternative's type.
 */
#include "save/save_error.h"

#include <fmt/format.h>

namespace veldmark {

namespace {

// Inherits every lambda's call operator, so overload resolution picks the one for the alternative
// held.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

std::string fmt_save_error(const SaveError& error) {
  // An alternative that no lambda accepts fails to compile, so each new failure needs its wording
  // here.
  return std::visit(
      Overloaded{
          [](const SerializationFailure& e) { return "serialization error: " + json::error_text(e.error); },
          [](const NewerSchema& e) {
            // With found 7 and supported 5 this says v7, then v5.
            return fmt::format("save is schema v{} but this build only supports up to v{}; please update Veldmark",
                               e.found, e.supported);
          },
          [](const NoMigration& e) { return fmt::format("no migration registered from schema v{} to v{}", e.from, e.to); },
          [](const MigrationFailed& e) { return fmt::format("migration v{}->v{} failed: {}", e.from, e.to, e.message); },
          [](const InvalidSave& e) { return "invalid save: " + e.reason; },
      },
      error);
}

}  // namespace veldmark
