/*
 * Names a ground's stage by fixed capacity thresholds and pairs it with the cost of the next
 * expansion, taken from the club upgrade rules.
 */
#include "api/stadium_stage.h"

#include "rules/club_upgrades.h"

namespace veldmark {

namespace {

// Each bound is exclusive: 4'999 is still small, 5'000 already regional.
std::string_view stage_name(std::uint32_t capacity) {
  if (capacity < 1'000) return "Temporary local ground";
  if (capacity < 5'000) return "Small stadium";
  if (capacity < 15'000) return "Regional stadium";
  if (capacity < 40'000) return "National stadium";
  return "Elite stadium";
}

}  // namespace

StadiumStage stadium_stage(std::uint32_t capacity) {
  const auto expansion = next_stadium_expansion(capacity);
  return {stage_name(capacity), expansion ? std::optional(expansion->cost) : std::nullopt};
}

}  // namespace veldmark
