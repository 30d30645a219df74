/*
 * Makes a raw parse failure ready to report: a refused value gets its message, a byte offset
 * becomes a line and a column, and both are joined into one sentence.
 */
#include "json/parse_error.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace veldmark::json {

ParseError worded(ParseError error) {
  if (error.unworded) {
    error.message = refusal_message(error.unworded->refusal, error.unworded->found);
    error.unworded.reset();
  }
  return error;
}

ParseError locate(ParseError error, std::string_view text) {
  error = worded(std::move(error));
  if (!error.offset) return error;
  // A failure may lie tens of megabytes into a text, far from any line break.
  const char* const begin = text.data();
  // An offset beyond the text is counted as its end, which keeps the search inside the buffer.
  const char* const end = begin + std::min(*error.offset, text.size());
  std::size_t line = 1;
  const char* line_start = begin;
  for (const char* found = begin; (found = static_cast<const char*>(std::memchr(found, '\n', end - found))); ++found) {
    ++line;
    line_start = found + 1;
  }
  error.line = line;
  error.column = static_cast<std::size_t>(end - line_start);
  error.offset.reset();
  return error;
}

std::string error_text(const ParseError& error) {
  if (error.line == 0) return error.message;
  return fmt::format("{} at line {} column {}", error.message, error.line, error.column);
}

}  // namespace veldmark::json
