#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veldmark::json {

// An error of reading JSON. An error found while reading text first lies at
// a byte offset of the text; locate() works out its line (from 1) and column
// from there, once, for the error that is reported, since counting the lines
// before every fault met would make each one cost the text up to it. Errors
// found while converting an already parsed value carry line 0 and no position.
struct ParseError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;
  // Where in the text the failure lies, until it is located.
  std::optional<std::size_t> offset = std::nullopt;

  bool operator==(const ParseError&) const = default;
};

// The error with the line and column of its offset in `text`, the text whose
// reading found it; an error already located, or with no position, as it is.
ParseError locate(ParseError error, std::string_view text);

// The message, followed by " at line {} column {}" when the error has a position.
std::string error_text(const ParseError& error);

}  // namespace veldmark::json
