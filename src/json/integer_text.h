#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <limits>
#include <string>

namespace veldmark::json {

// Appends an integer's decimal digits, as a number even for the byte types.
// The digits are written in place: saves hold hundreds of thousands of
// numbers. The length handed to the writer may exceed the one asked for when
// the text grows, so the digits go after the old end, wherever that length says.
template <std::integral Integer>
void append_integer(std::string& out, Integer value) {
  constexpr std::size_t widest = std::numeric_limits<Integer>::digits10 + 2;
  const std::size_t at = out.size();
  out.resize_and_overwrite(at + widest, [at, value](char* text, std::size_t) {
    return static_cast<std::size_t>(std::to_chars(text + at, text + at + widest, value).ptr - text);
  });
}

}  // namespace veldmark::json
