#pragma once

// What a test program holds through operator new, counted by its own
// replacement of it, each block as the allocator holds it. The address
// sanitizer keeps its own operator new, so under it nothing is counted.

#include <cstddef>
#include <functional>

#include "support/address_sanitizer.h"

namespace veldmark::testing_support {

inline constexpr bool allocations_counted = !address_sanitizer;

// The bytes held through operator new now.
std::size_t held_bytes();

// The most that `work` held at once beyond what was held before it.
std::size_t peak_held_by(const std::function<void()>& work);

}  // namespace veldmark::testing_support
