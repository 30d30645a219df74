#pragma once

#include <cstdint>
#include <limits>

namespace veldmark {

// Balances and wage bills come from saves as any 64-bit amount; a sum past
// the range stops at its end instead of wrapping into a nonsense balance.
inline std::int64_t money_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

}  // namespace veldmark
