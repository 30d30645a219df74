#pragma once

// The stage of a ground by its capacity, and what its next expansion costs.
// The stadium expansion command charges the same costs at the same steps.

#include <cstdint>
#include <optional>
#include <string_view>

namespace veldmark {

struct StadiumStage {
  std::string_view stage;
  // Nothing at the top tier.
  std::optional<std::int64_t> upgrade_cost;
};

StadiumStage stadium_stage(std::uint32_t capacity);

}  // namespace veldmark
