/*
 * Turns JSON text into values by recursive descent over one cursor, index_, and offers the same
 * steps as pull calls for reading a record piece by piece. The private steps return false after
 * storing their error through fail(), and the public calls move that error into their
 * std::expected. For a container, a caller runs enter(), then next_key() with expect_colon(), or
 * next_element(), before each value, and leave() at the end, with one `first` flag per container.
 * Both ways of reading draw on the same budget and nesting depth.
 */
#include "json/reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "json/string_scan.h"
#include "json/syntax_messages.h"
#include "json/utf8.h"
#include "memory/memory_account.h"

namespace veldmark::json {

namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// How many of the eight bytes at `bytes` are spaces before any other byte.
std::size_t leading_spaces(const char* bytes) {
  // Spaces become zero bytes, so the lowest set bit lies in the first other byte, given that the
  // first byte of the text is the lowest of the word. With two spaces and then '[', the lowest set
  // bit is bit 16, and 16 / 8 gives 2.
  const std::uint64_t others = load_eight(bytes) ^ 0x2020202020202020;
  return others == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(others)) / 8;
}

// How many of the eight bytes at `bytes` are digits before any other byte.
std::size_t leading_digits(const char* bytes) {
  const std::uint64_t eight = load_eight(bytes);
  // A digit's high half is 3 and its low half below 10, which adding 6 leaves
  // within the half.
  const std::uint64_t other_high = (eight & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030;
  // A ':' (0x3A) passes the test of the high half, but its low half gives 10 + 6 = 0x10, which is
  // caught here. The largest sum is 0x15, so nothing carries into the next byte.
  const std::uint64_t low_past_nine = ((eight & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0;
  const std::uint64_t others = other_high | low_past_nine;
  // For "12," the ',' is the first byte to leave a bit, at position 20, and 20 / 8 gives 2 digits.
  return others == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(others)) / 8;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a decimal text whose conversion left the double range overflowed
// (rather than underflowed): judged by the position of its first significant digit.
bool magnitude_above_one(std::string_view number) {
  // The text has already passed parse_number's grammar, so it is not empty, and an 'e' is followed
  // by at least one digit after its sign.
  std::size_t i = number.front() == '-' ? 1 : 0;
  std::int64_t leading_digits = 0;
  bool seen_significant = false;
  for (; i < number.size() && is_digit(number[i]); ++i) {
    if (number[i] != '0') seen_significant = true;
    if (seen_significant) ++leading_digits;
  }
  std::int64_t fraction_zeros = 0;
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && is_digit(number[i]); ++i) {
      if (!seen_significant && number[i] == '0') ++fraction_zeros;
      if (number[i] != '0') seen_significant = true;
    }
  }
  std::int64_t exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool negative = false;
    if (number[i] == '+' || number[i] == '-') negative = number[i++] == '-';
    for (; i < number.size(); ++i) {
      // The cap keeps a very long exponent from overflowing the 64-bit sum while leaving it far
      // outside the double range.
      exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000'000);
    }
    if (negative) exponent = -exponent;
  }
  // This is the power of ten of the first significant digit. "123e400" gives 3 - 1 + 400 = 402, an
  // overflow; "0.001e-400" gives -400 - 2 - 1 = -403, an underflow.
  std::int64_t magnitude = leading_digits > 0 ? leading_digits - 1 + exponent : exponent - fraction_zeros - 1;
  return magnitude > 0;
}

}  // namespace

// The reader reports bare offsets, so both failure paths go through locate() with the same text
// that was read.
std::expected<Value, ParseError> parse(std::string_view text) {
  TextReader reader(text);
  auto value = reader.read_value();
  if (!value) return std::unexpected(locate(std::move(value.error()), text));
  if (auto end = reader.finish(); !end) return std::unexpected(locate(std::move(end.error()), text));
  return value;
}

ParseError TextReader::error_at(std::size_t index, std::string_view message) const {
  return ParseError{.message = std::string(message), .offset = index};
}

// For a fault at a byte that was looked at but not consumed. The offset goes one past it, so that
// columns count from 1: a bad first byte gives offset 1 and column 1. At the end of the text it
// stays at the end. Steps that have already consumed the bad byte use error() instead.
ParseError TextReader::peek_error(std::string_view message) const {
  return error_at(std::min(index_ + 1, text_.size()), message);
}

ParseError TextReader::error_here(std::string message) const { return peek_error(message); }

std::size_t TextReader::after_value(std::size_t value_start) const {
  // A start at the end of the text has no byte to look at, and the '\0' sends it to the scalar
  // case.
  char first = value_start < text_.size() ? text_[value_start] : '\0';
  if (first == '[' || first == '{') return value_start + 1;
  return std::min(index_ + 1, text_.size());
}

ParseError TextReader::error_after_value(std::size_t value_start, std::string message) const {
  return error_at(after_value(value_start), message);
}

// The message stays empty here, so a refusal that is later dropped costs no wording; worded()
// fills it in from the kept value.
ParseError TextReader::error_here(UnwordedRefusal refused) const {
  return ParseError{.offset = std::min(index_ + 1, text_.size()), .unworded = std::move(refused)};
}

ParseError TextReader::error_after_value(std::size_t value_start, UnwordedRefusal refused) const {
  return ParseError{.offset = after_value(value_start), .unworded = std::move(refused)};
}

// Returns false so that a step can store its error and stop in one statement. The error is later
// moved out of failure_ by the public call that started the step.
bool TextReader::fail(ParseError error) {
  failure_ = std::move(error);
  text_failed_ = true;
  return false;
}

bool TextReader::skip_space() {
  const std::size_t size = text_.size();
  while (index_ < size) {
    const char next = text_[index_];
    // The cast matters: bytes from 0x80 up would be negative in a signed char and so would not
    // compare as greater than a space.
    if (static_cast<unsigned char>(next) > ' ') return true;
    // Indented texts put a run of spaces before most tokens.
    if (next == ' ' && index_ + 8 <= size) {
      // The byte here is a space, so this advances by at least one and the loop cannot stall. With
      // fewer than eight bytes left, spaces are passed singly, since a load of eight would run
      // past the text.
      index_ += leading_spaces(text_.data() + index_);
    } else if (is_space(next)) {
      ++index_;
    } else {
      return true;
    }
  }
  return false;
}

std::optional<char> TextReader::peek_token() {
  if (!skip_space()) return std::nullopt;
  return text_[index_];
}

std::expected<Value, ParseError> TextReader::read_value() {
  Value value;
  if (!parse_value(&value)) return std::unexpected(std::move(failure_));
  return value;
}

std::expected<void, ParseError> TextReader::skip_value() {
  if (!parse_value(nullptr)) return std::unexpected(std::move(failure_));
  return {};
}

std::expected<Value, ParseError> TextReader::read_text_start(std::size_t kept_bytes) {
  // The unit for the value itself, which parse_value() takes on the other path; parse_string()
  // adds those for the length.
  if (!take_budget(1)) return std::unexpected(std::move(failure_));
  ++index_;
  std::string_view text;
  if (!parse_string(text, kept_bytes)) return std::unexpected(std::move(failure_));
  return Value(std::string(text));
}

std::expected<void, ParseError> TextReader::enter() {
  // Two units in all, one here for the value and one in take_opening() for the container, just as
  // parse_value() charges.
  if (!take_budget(1) || !take_opening()) return std::unexpected(std::move(failure_));
  return {};
}

std::expected<std::optional<std::string>, ParseError> TextReader::next_key(bool& first) {
  auto key = next_key_view(first);
  if (!key) return std::unexpected(std::move(key.error()));
  if (!*key) return std::nullopt;
  // The copy lets the key outlive the next string read, which may overwrite the buffer behind the
  // view.
  return std::string(**key);
}

std::expected<std::optional<std::string_view>, ParseError> TextReader::next_key_view(bool& first) {
  std::optional<std::string_view> key;
  if (!take_key(first, key)) return std::unexpected(std::move(failure_));
  return key;
}

std::expected<std::string_view, ParseError> TextReader::read_string_view() {
  if (!take_budget(1)) return std::unexpected(std::move(failure_));
  ++index_;
  std::string_view text;
  if (!parse_string(text)) return std::unexpected(std::move(failure_));
  return text;
}

// Works on a local end and commits the cursor and the budget at the very last, so that giving up
// at any earlier point leaves the reader untouched for read_value().
std::optional<std::uint64_t> TextReader::read_plain_unsigned() {
  const std::size_t size = text_.size();
  std::size_t end = index_;
  std::uint64_t magnitude = 0;
  for (; end < size && is_digit(text_[end]); ++end) {
    const auto digit = static_cast<std::uint64_t>(text_[end] - '0');
    // Tests before multiplying, so the product cannot wrap. After 1844674407370955161 a digit 5
    // still fits, giving the 64-bit maximum, while a 6 does not.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  const std::size_t digits = end - index_;
  // "007" and an exhausted budget are handed back here, so that read_value() reports the fault
  // with its usual error.
  if (digits == 0 || (digits > 1 && text_[index_] == '0') || budget_left_ == 0) return std::nullopt;
  // "12.5" and "12e3" begin with digits but are reals, and stopping after the 12 would leave the
  // rest to be misread.
  if (end < size && (text_[end] == '.' || text_[end] == 'e' || text_[end] == 'E')) return std::nullopt;
  --budget_left_;
  index_ = end;
  return magnitude;
}

std::expected<void, ParseError> TextReader::expect_colon() {
  if (!take_colon()) return std::unexpected(std::move(failure_));
  return {};
}

std::expected<bool, ParseError> TextReader::next_element(bool& first) {
  bool more = false;
  if (!take_element(first, more)) return std::unexpected(std::move(failure_));
  return more;
}

std::expected<void, ParseError> TextReader::leave(char closing) {
  if (!take_closing(closing)) return std::unexpected(std::move(failure_));
  return {};
}

std::expected<void, ParseError> TextReader::finish() {
  if (peek_token()) return std::unexpected(peek_error(syntax::trailing_characters));
  return {};
}

bool TextReader::take_budget(std::size_t units) {
  // Work under a memory account stops where what it builds would pass its
  // share, as it stops past the budget: a unit builds about as many bytes
  // as a text holds in it.
  if (units > budget_left_ || !memory_allows_building(units * text_bytes_per_unit)) {
    return fail(peek_error(syntax::budget_exceeded));
  }
  // The test above comes first, so this unsigned subtraction cannot wrap below zero.
  budget_left_ -= units;
  return true;
}

// Asks whether the bytes fit without charging the budget; a refusal carries the same message as a
// spent budget.
bool TextReader::take_room(std::size_t bytes) {
  return memory_allows_building(bytes) || fail(peek_error(syntax::budget_exceeded));
}

std::expected<void, ParseError> TextReader::room_to_build(std::size_t bytes) {
  if (!take_room(bytes)) return std::unexpected(std::move(failure_));
  return {};
}

bool TextReader::take_opening() {
  // Counting down from 128, the 127th open level leaves 1 and the 128th reaches 0 and is refused.
  // This bounds the recursion of parse_value() and so the stack it uses.
  if (--remaining_depth_ == 0) return fail(peek_error(syntax::recursion_limit));
  // An array or an object counts once more than a scalar, for the storage
  // of its own that it takes besides its place in its parent.
  if (!take_budget(1)) return false;
  ++index_;
  return true;
}

bool TextReader::take_key(bool& first, std::optional<std::string_view>& key) {
  if (!skip_space()) return fail(peek_error(syntax::eof_object));
  // Success with `key` still empty means the object has ended; the '}' stays unread for
  // take_closing().
  if (text_[index_] == '}') return true;
  if (!take_separator(first, '}', syntax::expected_object_comma_or_end)) return false;
  if (text_[index_] != '"') return fail(peek_error(syntax::key_must_be_string));
  // A key counts as a value does, for the member it makes.
  if (!take_budget(1)) return false;
  ++index_;
  std::string_view text;
  if (!parse_string(text)) return false;
  key = text;
  return true;
}

bool TextReader::take_colon() {
  if (!skip_space()) return fail(peek_error(syntax::eof_object));
  if (text_[index_] != ':') return fail(peek_error(syntax::expected_colon));
  ++index_;
  return true;
}

bool TextReader::take_element(bool& first, bool& more) {
  if (!skip_space()) return fail(peek_error(syntax::eof_list));
  // Set before the separator is checked, so an empty array ends here without a comma being asked
  // for.
  more = text_[index_] != ']';
  if (!more) return true;
  return take_separator(first, ']', syntax::expected_list_comma_or_end);
}

// Expects the cursor on a byte that is not white space. In "[1 2]" the 2 stands where a comma
// must, giving `missing_comma`; in "[1,]" the comma is consumed and the ']' after it is refused as
// a trailing comma. In "[,1]" nothing is checked here, and the comma fails when it is read as a
// value.
bool TextReader::take_separator(bool& first, char closing, std::string_view missing_comma) {
  if (!first) {
    if (text_[index_] != ',') return fail(peek_error(missing_comma));
    ++index_;
    if (!skip_space()) return fail(peek_error(syntax::eof_value));
    if (text_[index_] == closing) return fail(peek_error(syntax::trailing_comma));
  }
  first = false;
  return true;
}

bool TextReader::take_closing(char closing) {
  if (!skip_space()) return fail(peek_error(closing == ']' ? syntax::eof_list : syntax::eof_object));
  if (text_[index_] != closing) return fail(peek_error(syntax::trailing_characters));
  ++index_;
  // Gives back the level that take_opening() took, so that sibling containers do not add up to
  // depth.
  ++remaining_depth_;
  return true;
}

bool TextReader::parse_value(Value* out) {
  if (!skip_space()) return fail(peek_error(syntax::eof_value));
  // Charged before looking at the kind, so a skipped value costs what a built one does. Containers
  // take their second unit in take_opening(), and strings add theirs for length in parse_string().
  if (!take_budget(1)) return false;
  const char next = text_[index_];
  if (next == '[') return parse_array(out);
  if (next == '{') return parse_object(out);
  if (next == '"') {
    ++index_;
    std::string_view text;
    // A skipped string keeps 0 bytes but is still checked and counted in full.
    if (!parse_string(text, out != nullptr ? whole_text : 0)) return false;
    if (out != nullptr) *out = std::string(text);
    return true;
  }
  // A scalar is small, so one that is only read is built all the same and dropped.
  Value& scalar = out != nullptr ? *out : skipped_scalar_;
  switch (next) {
    case 'n':
      ++index_;
      if (!parse_ident("ull")) return false;
      scalar = nullptr;
      return true;
    case 't':
      ++index_;
      if (!parse_ident("rue")) return false;
      scalar = true;
      return true;
    case 'f':
      ++index_;
      if (!parse_ident("alse")) return false;
      scalar = false;
      return true;
    case '-':
      // The minus is consumed here, and parse_number() steps back one byte to include it in the
      // number's text.
      ++index_;
      return parse_number(false, scalar);
    default:
      if (!is_digit(next)) return fail(peek_error(syntax::expected_value));
      return parse_number(true, scalar);
  }
}

bool TextReader::parse_array(Value* out) {
  if (!take_opening()) return false;
  // Skipping follows the same grammar steps as building, so both refuse the same syntax, but it
  // leaves the shared stack alone.
  if (out == nullptr) {
    bool first = true;
    for (;;) {
      bool more = false;
      if (!take_element(first, more)) return false;
      if (!more) return take_closing(']');
      if (!parse_value(nullptr)) return false;
    }
  }
  // The elements gather on a stack shared by every level, so that the array
  // is allocated once at its final size rather than grown.
  const std::size_t base = pending_elements_.size();
  bool first = true;
  for (;;) {
    bool more = false;
    if (!take_element(first, more)) return false;
    if (!more) break;
    // Read into a local rather than a slot on the stack: a nested array pushes onto the same
    // vector, whose growth would move the slot while it is being written.
    Value element;
    if (!parse_value(&element)) return false;
    // Asks for room just before the vector must grow, reckoning with a doubled capacity; the 1
    // covers a vector that has none yet.
    if (pending_elements_.size() == pending_elements_.capacity() &&
        !take_room(2 * std::max<std::size_t>(pending_elements_.capacity(), 1) * sizeof(Value))) {
      return false;
    }
    pending_elements_.push_back(std::move(element));
  }
  if (!take_closing(']')) return false;
  // The finished array is a second allocation beside the stack, so its exact size is asked for
  // separately.
  if (!take_room((pending_elements_.size() - base) * sizeof(Value))) return false;
  *out = Value::array();
  auto& elements = out->get_ref<Value::array_t&>();
  elements.reserve(pending_elements_.size() - base);
  std::move(pending_elements_.begin() + static_cast<std::ptrdiff_t>(base), pending_elements_.end(),
            std::back_inserter(elements));
  // Drops the moved-from elements but keeps the capacity, which later arrays reuse.
  pending_elements_.resize(base);
  return true;
}

bool TextReader::parse_object(Value* out) {
  if (!take_opening()) return false;
  // Null means the object is only skipped, and the loop below then checks keys and values without
  // storing them.
  Value::object_t* members = nullptr;
  if (out != nullptr) {
    *out = Value::object();
    members = &out->get_ref<Value::object_t&>();
  }
  bool first = true;
  for (;;) {
    std::optional<std::string_view> key;
    if (!take_key(first, key)) return false;
    if (!key) break;
    if (members == nullptr) {
      if (!take_colon() || !parse_value(nullptr)) return false;
      continue;
    }
    // The member is placed before its value is read, which reuses the key's
    // storage. Texts written by the game hold their keys in order, so the end
    // is the usual place; a repeated key finds its member, whose value the
    // later one replaces.
    Value& slot = members->emplace_hint(members->end(), std::string(*key), nullptr)->second;
    if (!take_colon()) return false;
    if (!parse_value(&slot)) return false;
  }
  if (!take_closing('}')) return false;
  return true;
}

// The caller has consumed the first letter. What follows the word is not looked at: "nullx" reads
// as null, and the x is refused by whichever step comes next.
bool TextReader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (index_ == text_.size()) return fail(error(syntax::eof_value));
    if (text_[index_++] != expected) return fail(error(syntax::expected_ident));
  }
  return true;
}

bool TextReader::parse_string(std::string_view& out, std::size_t kept_bytes) {
  // Start of the plain bytes not yet copied. A string without escapes is a single run and is
  // returned as a view of the text, with no copy.
  std::size_t run_start = index_;
  const std::size_t size = text_.size();
  bool escaped = false;
  // The bytes of the text as built, of which the first `kept_bytes` are
  // kept: a text read past, or only to be quoted, is counted, not built,
  // since one of many escapes would otherwise cost a whole copy of it.
  std::size_t built = 0;
  const auto add = [&](std::string_view bytes) {
    if (unescaped_.size() < kept_bytes) unescaped_.append(bytes.substr(0, kept_bytes - unescaped_.size()));
    built += bytes.size();
  };
  for (;;) {
    if (index_ + 8 <= size) {
      const std::size_t plain = plain_prefix(text_.data() + index_);
      index_ += plain;
      // Eight plain bytes mean there may be more. With fewer, index_ is still inside the text, so
      // the read after this branch is in range; the short tail below needs its own check for the
      // end.
      if (plain == 8) continue;
    } else {
      while (index_ < size) {
        auto byte = static_cast<unsigned char>(text_[index_]);
        if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80) break;
        ++index_;
      }
      if (index_ == size) return fail(error(syntax::eof_string));
    }
    auto byte = static_cast<unsigned char>(text_[index_]);
    if (byte == '"') {
      const std::string_view run = text_.substr(run_start, index_ - run_start);
      if (escaped) {
        add(run);
        out = unescaped_;
      } else {
        built = run.size();
        out = run.substr(0, kept_bytes);
      }
      ++index_;
      // The caller has already taken one unit, so a text of 40 bytes adds 40 / 16 = 2 and costs 3
      // in all.
      return take_budget(built / text_bytes_per_unit);
    }
    if (byte == '\\') {
      // Cleared at the first escape of this string, since the buffer still holds the previous
      // escaped one. Later escapes append to it.
      if (!escaped) unescaped_.clear();
      escaped = true;
      // The plain run before the backslash must go in ahead of the escape, or the bytes would end
      // up out of order.
      add(text_.substr(run_start, index_ - run_start));
      // A run of escapes is read at once. The text is built as it is read, so
      // its bytes count against the budget before they grow past it.
      do {
        ++index_;
        escape_bytes_.clear();
        // Decoded into a buffer of its own, so that add() can count the bytes in full while
        // keeping no more than `kept_bytes` of them.
        if (!parse_escape(escape_bytes_)) return false;
        add(escape_bytes_);
        // Compares without charging; the units are taken once, at the closing quote.
        if (built / text_bytes_per_unit > budget_left_ || !memory_allows_building(built)) {
          return fail(error(syntax::budget_exceeded));
        }
      } while (index_ < size && text_[index_] == '\\');
      run_start = index_;
      continue;
    }
    if (byte < 0x20) {
      // Stepping over the bad byte first puts the error's column on that byte, as error() does not
      // add one.
      ++index_;
      return fail(error(syntax::control_character));
    }
    std::size_t length = utf8_sequence_length(text_.substr(index_));
    if (length == 0) {
      ++index_;
      return fail(error(syntax::invalid_code_point));
    }
    // Passes the whole sequence at once, so its continuation bytes are not judged as starts of
    // their own. The bytes stay in the current run.
    index_ += length;
  }
}

bool TextReader::parse_hex4(std::uint16_t& out) {
  if (index_ + 4 > text_.size()) {
    // With fewer than four bytes left, the error is placed at the end of the text, whatever those
    // bytes are.
    index_ = text_.size();
    return fail(error(syntax::eof_string));
  }
  out = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = hex_value(text_[index_++]);
    if (digit < 0) return fail(error(syntax::invalid_escape));
    // For "00e9" the value goes 0, 0, 14 and then 14 * 16 + 9 = 233.
    out = static_cast<std::uint16_t>(out * 16 + digit);
  }
  return true;
}

bool TextReader::parse_escape(std::string& out) {
  if (index_ == text_.size()) return fail(error(syntax::eof_string));
  char escape = text_[index_++];
  switch (escape) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return fail(error(syntax::invalid_escape));
  }
  std::uint16_t unit = 0;
  if (!parse_hex4(unit)) return false;
  // A low surrogate may come only as the second half of a pair, which is read further down.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(error(syntax::lone_leading_surrogate));
  if (unit < 0xD800 || unit > 0xDBFF) {
    append_utf8(out, unit);
    return true;
  }
  for (char expected : {'\\', 'u'}) {
    if (index_ == text_.size()) return fail(error(syntax::eof_string));
    if (text_[index_] != expected) return fail(error(syntax::unexpected_end_of_hex_escape));
    ++index_;
  }
  std::uint16_t low = 0;
  if (!parse_hex4(low)) return false;
  if (low < 0xDC00 || low > 0xDFFF) return fail(error(syntax::lone_leading_surrogate));
  // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600.
  append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
  return true;
}

void TextReader::skip_digits() {
  const std::size_t size = text_.size();
  // A number may run to millions of digits, of which only the first count.
  while (index_ + 8 <= size) {
    const std::size_t digits = leading_digits(text_.data() + index_);
    index_ += digits;
    if (digits < 8) return;
  }
  while (index_ < size && is_digit(text_[index_])) ++index_;
}

// Checks the grammar and gathers the integer in one pass. The result is an unsigned integer, a
// signed one or a double; the double is converted from the number's text, from `begin` to the
// cursor.
bool TextReader::parse_number(bool positive, Value& out) {
  const std::size_t begin = positive ? index_ : index_ - 1;
  const std::size_t size = text_.size();
  // Reached by a lone '-' at the end of the text; on the other path a digit has already been seen.
  if (index_ == size) return fail(error(syntax::eof_value));
  char lead = text_[index_++];
  std::uint64_t magnitude = 0;
  bool is_real = false;
  if (lead == '0') {
    if (index_ < size && is_digit(text_[index_])) return fail(peek_error(syntax::invalid_number));
  } else if (is_digit(lead)) {
    magnitude = static_cast<std::uint64_t>(lead - '0');
    for (; index_ < size && is_digit(text_[index_]); ++index_) {
      auto digit = static_cast<std::uint64_t>(text_[index_] - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        // Past 64 bits the number becomes a real. `magnitude` is then left incomplete and unused,
        // and skip_digits() passes the remaining digits.
        is_real = true;
        break;
      }
      magnitude = magnitude * 10 + digit;
    }
    skip_digits();
  } else {
    return fail(error(syntax::invalid_number));
  }
  if (index_ < size && text_[index_] == '.') {
    ++index_;
    std::size_t digits_start = index_;
    skip_digits();
    // "1." and "1.x" are refused, since at least one digit must follow the point.
    if (index_ == digits_start) {
      return fail(peek_error(index_ < size ? syntax::invalid_number : syntax::eof_value));
    }
    is_real = true;
  }
  if (index_ < size && (text_[index_] == 'e' || text_[index_] == 'E')) {
    ++index_;
    if (index_ < size && (text_[index_] == '+' || text_[index_] == '-')) ++index_;
    if (index_ == size) return fail(error(syntax::eof_value));
    if (!is_digit(text_[index_++])) return fail(error(syntax::invalid_number));
    skip_digits();
    is_real = true;
  }
  if (!is_real) {
    if (positive) {
      out = magnitude;
      return true;
    }
    constexpr auto most_negative = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    // "-0" falls through, as an integer zero would lose its sign, and so does a value below the
    // signed minimum; both become doubles.
    if (magnitude != 0 && magnitude <= most_negative) {
      // The unsigned subtraction wraps by definition, so even 9223372036854775808 is negated
      // without signed overflow. For 5 it gives 2^64 - 5, which converts to -5.
      out = static_cast<std::int64_t>(0 - magnitude);
      return true;
    }
  }
  std::string_view number = text_.substr(begin, index_ - begin);
  double real = 0.0;
  auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), real);
  if (status == std::errc::result_out_of_range) {
    if (magnitude_above_one(number)) return fail(error(syntax::number_out_of_range));
    // from_chars leaves `real` unchanged when out of range, so the zero is set here with its sign:
    // "-1e-400" becomes -0.0, while "1e400" has been refused above.
    real = positive ? 0.0 : -0.0;
  }
  out = real;
  return true;
}

}  // namespace veldmark::json
