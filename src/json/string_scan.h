#pragma once

#include <cstdint>
#include <cstring>

namespace veldmark::json {

// Whether any of the eight bytes at `bytes` is more than a plain character
// inside a JSON string: below 0x20, '"', '\\', or 0x80 and above (whose UTF-8
// must be checked). Both the reader and the writer skip text eight bytes at a
// time while this is false.
inline bool any_byte_needs_care(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  auto any_zero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
  return ((word & highs) | below_space | any_zero(word ^ (ones * '"')) | any_zero(word ^ (ones * '\\'))) != 0;
}

}  // namespace veldmark::json
