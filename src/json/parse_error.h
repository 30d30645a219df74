#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "json/value_messages.h"

namespace veldmark::json {

// A value refused while reading text, with what its message needs: the value
// found, a text kept only as far as a message quotes it.
struct UnwordedRefusal {
  Refusal refusal;
  nlohmann::json found;

  bool operator==(const UnwordedRefusal& other) const {
    return refusal.kind == other.refusal.kind && refusal.expected == other.refusal.expected &&
           std::ranges::equal(refusal.variants, other.refusal.variants) && found == other.found;
  }
};

// An error of reading JSON. An error found while reading text first lies at
// a byte offset of the text; locate() works out its line (from 1) and column
// from there, once, for the error that is reported, since counting the lines
// before every fault met would make each one cost the text up to it. Errors
// found while converting an already parsed value carry line 0 and no position.
struct ParseError {
  std::string message = {};
  std::size_t line = 0;
  std::size_t column = 0;
  // Where in the text the failure lies, until it is located.
  std::optional<std::size_t> offset = std::nullopt;
  // A refused value, whose message is left empty until the error is worded.
  std::optional<UnwordedRefusal> unworded = std::nullopt;

  bool operator==(const ParseError&) const = default;
};

// The error with its message, worded now if it was a refused value's.
ParseError worded(ParseError error);

// The error worded, with the line and column of its offset in `text`, the
// text whose reading found it; an error already located, or with no
// position, keeps them as they are.
ParseError locate(ParseError error, std::string_view text);

// The message, followed by " at line {} column {}" when the error has a
// position; the error must be worded.
std::string error_text(const ParseError& error);

}  // namespace veldmark::json
