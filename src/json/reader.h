#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/parse_error.h"

namespace veldmark::json {

using Value = nlohmann::json;

// A text of up to 15 bytes is kept inside its string; longer ones take
// storage of their own, which grows with every 16 bytes.
inline constexpr std::size_t text_bytes_per_unit = 16;

// What a key or a text of `bytes` bytes (as built) takes of a reader's budget.
constexpr std::size_t text_units(std::size_t bytes) { return 1 + bytes / text_bytes_per_unit; }

// Reads a whole JSON text into a value. Numbers keep their class: a
// non-negative integer, a negative integer, or a real (a fraction, an
// exponent, -0 or an integer beyond both integer ranges). A key repeated in
// one object keeps its later value. Only white space may follow the value.
std::expected<Value, ParseError> parse(std::string_view text);

// A pull reader over one JSON text, for reading a record straight from the
// text field by field. Every error carries the offset where reading stopped,
// which locate() turns into a line and column for the error reported.
//
// A reader may be given a budget for what it reads, built or skipped: each
// value counts once, an array or an object once more, each key once, and
// every whole 16 bytes of a key or a text once more (as built, after its
// escapes). A few bytes of text can stand for a value, a member or a text
// that takes a hundred in memory, so the budget, not the length of the text,
// is what bounds the memory that reading a document can take.
class TextReader {
 public:
  explicit TextReader(std::string_view text, std::size_t budget = std::numeric_limits<std::size_t>::max())
      : text_(text), budget_left_(budget) {}

  // The next byte that is not white space, left unread; nothing at the end.
  std::optional<char> peek_token();

  // Reads one whole value.
  std::expected<Value, ParseError> read_value();
  // Reads one whole value as read_value() does, failing where it fails, but
  // builds nothing of it.
  std::expected<void, ParseError> skip_value();

  // Consumes the '{' or '[' just peeked, counting one level of nesting.
  std::expected<void, ParseError> enter();

  // Inside an object: the next key, or nothing when the object ends (its '}'
  // is left for leave()). `first` tracks whether a comma must come first.
  std::expected<std::optional<std::string>, ParseError> next_key(bool& first);
  // The same, as a view that is valid until the reader next reads a string:
  // into the text itself unless the key holds an escape.
  std::expected<std::optional<std::string_view>, ParseError> next_key_view(bool& first);

  // The plain non-negative integer that starts here (digits alone, within 64
  // bits), read and counted as read_value() would; nothing, with nothing read,
  // for any other value, which read_value() then reads or refuses. Saves are
  // mostly such integers, and this spares building a value for each.
  std::optional<std::uint64_t> read_plain_unsigned();

  // Reads the text whose opening quote was just peeked, as read_value() does,
  // counted the same, but keeps only its first `kept_bytes` bytes as built:
  // enough for a message to quote.
  std::expected<Value, ParseError> read_text_start(std::size_t kept_bytes);

  // Reads the string whose opening quote was just peeked, as next_key_view does.
  std::expected<std::string_view, ParseError> read_string_view();
  // Consumes the ':' after a key.
  std::expected<void, ParseError> expect_colon();
  // Inside an array: whether another element follows (its ']' is left for leave()).
  std::expected<bool, ParseError> next_element(bool& first);
  // Consumes the closing '}' or ']' and ends the level that enter() opened.
  std::expected<void, ParseError> leave(char closing);

  // Only white space may remain.
  std::expected<void, ParseError> finish();

  // Before what reads the text builds `bytes` at once (a list grown to its
  // next size): work under a memory account that has no room for them stops
  // here, as it stops past the budget.
  std::expected<void, ParseError> room_to_build(std::size_t bytes);

  // A failure found at the current point, positioned just past what was read.
  ParseError error_here(std::string message) const;
  // A failure found after a value that began at `value_start` was read: a
  // container is blamed at its opening bracket, anything else just past it.
  ParseError error_after_value(std::size_t value_start, std::string message) const;
  // The same for a refused value, whose message is worded only if it is reported.
  ParseError error_here(UnwordedRefusal refused) const;
  ParseError error_after_value(std::size_t value_start, UnwordedRefusal refused) const;

  std::size_t offset() const { return index_; }

  // Whether reading stopped at a fault of the text itself (its syntax, its
  // nesting or the budget), rather than at a value a caller refused.
  bool text_failed() const { return text_failed_; }

  // Where reading stands, to come back to and read again as if for the
  // first time: the place, the budget left and the nesting.
  struct Mark {
    std::size_t index;
    std::size_t budget_left;
    int remaining_depth;
  };
  Mark mark() const { return {index_, budget_left_, remaining_depth_}; }
  void rewind(const Mark& mark) {
    index_ = mark.index;
    budget_left_ = mark.budget_left;
    remaining_depth_ = mark.remaining_depth;
  }

  // Whether the records read now are read as a generic value of them is
  // decoded (a repeated key keeping its later value, and the fault named
  // being that of the first field in key order); the record readers look.
  bool records_as_generic() const { return records_as_generic_; }
  void read_records_as_generic(bool as_generic) { records_as_generic_ = as_generic; }

 private:
  // Skips white space; whether a byte remains.
  bool skip_space();
  // The steps behind the pull calls above. Each returns false after storing
  // its failure in failure_.
  bool take_opening();
  bool take_key(bool& first, std::optional<std::string_view>& key);
  bool take_colon();
  bool take_element(bool& first, bool& more);
  // Before any member or element but the first: the comma, and something
  // other than the container's end after it.
  bool take_separator(bool& first, char closing, std::string_view missing_comma);
  bool take_closing(char closing);

  // Counts `units` more against the budget.
  bool take_budget(std::size_t units);
  bool take_room(std::size_t bytes);

  // The parsing steps return false after storing their failure in failure_.
  // A value is built into `out`, or only read when `out` is null.
  bool parse_value(Value* out);
  bool parse_array(Value* out);
  bool parse_object(Value* out);
  // The string after its opening quote: a view into the text, or into
  // unescaped_ when it holds an escape, of its first `kept_bytes` bytes as
  // built; the budget counts all of them.
  static constexpr std::size_t whole_text = std::numeric_limits<std::size_t>::max();
  bool parse_string(std::string_view& out, std::size_t kept_bytes = whole_text);
  bool parse_escape(std::string& out);
  bool parse_hex4(std::uint16_t& out);
  // Moves past the digits that start here.
  void skip_digits();
  bool parse_number(bool positive, Value& out);
  bool parse_ident(std::string_view rest);
  bool fail(ParseError error);

  // Where a failure after a value that began at `value_start` lies.
  std::size_t after_value(std::size_t value_start) const;
  ParseError error_at(std::size_t index, std::string_view message) const;
  ParseError error(std::string_view message) const { return error_at(index_, message); }
  ParseError peek_error(std::string_view message) const;

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_ = 128;
  std::size_t budget_left_;
  bool records_as_generic_ = false;
  bool text_failed_ = false;
  // The bytes of the escape just read.
  std::string escape_bytes_;
  ParseError failure_;
  // Where a scalar that is only skipped is built, and then dropped.
  Value skipped_scalar_;
  std::string unescaped_;
  std::vector<Value> pending_elements_;
};

}  // namespace veldmark::json
