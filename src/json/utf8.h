#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldmark::json {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when it is malformed (bad lead byte, truncation, overlong form, surrogate,
// or beyond U+10FFFF).
std::size_t utf8_sequence_length(std::string_view text);

// Whether the whole text is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace veldmark::json
