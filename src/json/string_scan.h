#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace veldmark::json {

// The eight bytes at `bytes` as one word whose lowest byte is the first.
inline std::uint64_t load_eight(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return word;
}

// Marks the top bit of each of the eight bytes at `bytes` that is more than a
// plain character inside a JSON string: below 0x20, '"', '\\', or 0x80 and
// above (whose UTF-8 must be checked). A byte after a marked one may be marked
// wrongly (a borrow runs up from a marked byte), so only the first mark is exact.
inline std::uint64_t bytes_needing_care(const char* bytes) {
  const std::uint64_t word = load_eight(bytes);
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  auto any_zero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
  return (word & highs) | below_space | any_zero(word ^ (ones * '"')) | any_zero(word ^ (ones * '\\'));
}

// Whether any of the eight bytes at `bytes` is written as an escape: below
// 0x20, '"' or '\\'. Bytes of 0x80 and above are never marked.
inline bool any_byte_needs_escape(const char* bytes) {
  const std::uint64_t word = load_eight(bytes);
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  auto any_zero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  return (((word - ones * 0x20) & ~word & highs) | any_zero(word ^ (ones * '"')) | any_zero(word ^ (ones * '\\'))) != 0;
}

// Whether any of the eight bytes at `bytes` needs care. Both the reader and
// the writer skip text eight bytes at a time while this is false.
inline bool any_byte_needs_care(const char* bytes) { return bytes_needing_care(bytes) != 0; }

// How many of the eight bytes at `bytes` are plain before the first that needs care.
inline std::size_t plain_prefix(const char* bytes) {
  const std::uint64_t marks = bytes_needing_care(bytes);
  if (marks == 0) return 8;
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

}  // namespace veldmark::json
