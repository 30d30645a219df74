#pragma once

#include <cstddef>
#include <string>

namespace veldmark::json {

// An error of reading JSON. Errors found while reading text carry the line
// (from 1) and column of the failure point; errors found while converting an
// already parsed value carry line 0 and no position.
struct ParseError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;

  bool operator==(const ParseError&) const = default;
};

// The message, followed by " at line {} column {}" when the error has a position.
std::string error_text(const ParseError& error);

}  // namespace veldmark::json
