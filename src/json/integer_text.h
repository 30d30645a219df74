#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>

namespace veldmark::json {

// Appends an integer's decimal digits, as a number even for the byte types.
template <std::integral Integer>
void append_integer(std::string& out, Integer value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace veldmark::json
