#include "json/parse_error.h"

#include <fmt/format.h>

namespace veldmark::json {

std::string error_text(const ParseError& error) {
  if (error.line == 0) return error.message;
  return fmt::format("{} at line {} column {}", error.message, error.line, error.column);
}

}  // namespace veldmark::json
