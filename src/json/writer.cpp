/*
 * Turns a JSON value into text by recursion, compact or indented. append_compact and append_pretty
 * walk the containers and leave other values to append_scalar, while keys and texts go through
 * append_string, the one step that can fail. Its false travels straight up through the callers,
 * and written() then gives the error message in place of the partial text. written_size measures
 * with the same escape table that append_string writes from, so the two agree.
 */
#include "json/writer.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>

#include "json/real_format.h"
#include "json/string_scan.h"
#include "json/utf8.h"

namespace veldmark::json {

namespace {

using Type = nlohmann::json::value_t;

// The escape for each byte below 0x20, and for '"' and '\\'; empty for bytes
// written as they are.
constexpr std::array<std::string_view, 128> escapes = [] {
  std::array<std::string_view, 128> table{};
  constexpr std::array<std::string_view, 32> controls = {
      "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
      "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
      "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
      "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
  for (std::size_t i = 0; i < controls.size(); ++i) table[i] = controls[i];
  table['"'] = "\\\"";
  table['\\'] = "\\\\";
  return table;
}();

// Derived from `escapes` so that the two tables cannot disagree. Both have 128 entries, so a byte
// must be known to be below 0x80 before it is looked up.
constexpr std::array<bool, 128> needs_escape = [] {
  std::array<bool, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = !escapes[i].empty();
  return table;
}();

// Expects containers to have been handled by the caller: an array or object that got here would
// come out as null. Only a text can make it return false.
bool append_scalar(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case Type::null: out += "null"; return true;
    case Type::boolean: out += value.get<bool>() ? "true" : "false"; return true;
    case Type::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return true;
    case Type::number_integer: out += std::to_string(value.get<std::int64_t>()); return true;
    case Type::number_float: append_real(out, value.get<double>()); return true;
    case Type::string: return append_string(out, value.get_ref<const std::string&>());
    default: out += "null"; return true;
  }
}

std::expected<std::string, std::string> written(std::string&& text, bool ok) {
  if (!ok) return std::unexpected(std::string(invalid_utf8_message));
  return std::move(text);
}

}  // namespace

void append_indent(std::string& out, int depth) {
  static constexpr std::string_view spaces = "                                                                ";
  // `depth` must not be negative, as the cast would make a huge count of it. Indentation longer
  // than `spaces` takes several rounds.
  for (auto remaining = static_cast<std::size_t>(depth) * 2; remaining > 0;) {
    const std::size_t run = std::min(remaining, spaces.size());
    out.append(spaces.data(), run);
    remaining -= run;
  }
}

namespace {

// The bytes an escape adds to a byte's own.
std::size_t escaped_extra(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte < 0x80 && needs_escape[byte] ? escapes[byte].size() - 1 : 0;
}

// Whether any of the 16 bytes at `bytes` is written as an escape: below
// 0x20, '"' or '\\'. SSE2 belongs to every x86-64 processor, the program's
// target.
bool any_of_16_needs_escape(const char* bytes) {
  const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i controls = _mm_set1_epi8(0x1f);
  // SSE2 has no unsigned less-than for bytes. The larger of a byte and 0x1f is 0x1f just when the
  // byte is at most 0x1f, and being unsigned this leaves bytes from 0x80 up unmarked.
  const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(sixteen, controls), controls);
  const __m128i quote = _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\\'));
  return _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))) != 0;
}

// Whether any byte of `text` is written as an escape. Loading and saving
// measure every text of a game, most of which hold none; so it is told 16
// or 8 bytes at a time, the last look overlapping the one before.
bool holds_an_escape(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size >= 16) {
    for (std::size_t at = 0; at < size; at += 16) {
      // The last look is pulled back to end with the text: for 20 bytes the looks start at 0 and
      // 4, so nothing past the end is read.
      if (any_of_16_needs_escape(bytes + std::min(at, size - 16))) return true;
    }
    return false;
  }
  // For 8 to 15 bytes two looks cover the whole: with 11 they take bytes 0 to 7 and 3 to 10.
  if (size >= 8) return any_byte_needs_escape(bytes) || any_byte_needs_escape(bytes + size - 8);
  return std::ranges::any_of(text, [](char character) { return escaped_extra(character) != 0; });
}

}  // namespace

bool append_string(std::string& out, std::string_view text) {
  out.push_back('"');
  // Bytes from run_start up to i have been checked but not yet copied, so a stretch without
  // escapes is appended in one go.
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i + 8 <= text.size() && !any_byte_needs_care(text.data() + i)) i += 8;
    // The skip above can end exactly at the end of the text, where there is no byte left to read.
    if (i == text.size()) break;
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      std::size_t length = utf8_sequence_length(text.substr(i));
      if (length == 0) return false;
      // A valid sequence is written as it is, so it just joins the pending run.
      i += length;
      continue;
    }
    if (!needs_escape[byte]) {
      ++i;
      continue;
    }
    // Copies the run without the byte at i, writes the escape in its place and starts the next run
    // after it. For a"b this appends a, then \", and leaves b to the append after the loop.
    out.append(text.data() + run_start, i - run_start);
    out.append(escapes[byte]);
    run_start = ++i;
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
  return true;
}

// Does not check the UTF-8, so the size holds only for text that append_string accepts. For a"b it
// is 3 + 1 = 4.
std::size_t written_size(std::string_view text) {
  if (!holds_an_escape(text)) return text.size();
  std::size_t size = text.size();
  for (const char character : text) size += escaped_extra(character);
  return size;
}

// Calls itself once for each level of nesting, so the stack it needs grows with the depth of the
// value.
bool append_compact(std::string& out, const nlohmann::json& value) {
  if (value.is_object()) {
    out.push_back('{');
    bool first = true;
    // nlohmann::json keeps its keys sorted by default, so equal objects give the same text however
    // they were built.
    for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
      if (!first) out.push_back(',');
      first = false;
      if (!append_string(out, key)) return false;
      out.push_back(':');
      if (!append_compact(out, member)) return false;
    }
    out.push_back('}');
    return true;
  }
  if (value.is_array()) {
    out.push_back('[');
    bool first = true;
    for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
      if (!first) out.push_back(',');
      first = false;
      if (!append_compact(out, element)) return false;
    }
    out.push_back(']');
    return true;
  }
  return append_scalar(out, value);
}

// Writes no indentation before its own first character, because the caller has already put the
// indentation or the key there. `depth` serves for the members, one level deeper, and for the
// closing bracket.
bool append_pretty(std::string& out, const nlohmann::json& value, int depth) {
  if (value.is_object()) {
    const auto& members = value.get_ref<const nlohmann::json::object_t&>();
    // Handled apart because the general path would put a line break between the brackets.
    if (members.empty()) {
      out += "{}";
      return true;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : members) {
      // The comma is written ahead of the next member, not after each one, so none follows the
      // last.
      out += first ? "\n" : ",\n";
      first = false;
      append_indent(out, depth + 1);
      if (!append_string(out, key)) return false;
      out += ": ";
      if (!append_pretty(out, member, depth + 1)) return false;
    }
    out.push_back('\n');
    append_indent(out, depth);
    out.push_back('}');
    return true;
  }
  if (value.is_array()) {
    const auto& elements = value.get_ref<const nlohmann::json::array_t&>();
    if (elements.empty()) {
      out += "[]";
      return true;
    }
    out.push_back('[');
    bool first = true;
    for (const auto& element : elements) {
      out += first ? "\n" : ",\n";
      first = false;
      append_indent(out, depth + 1);
      if (!append_pretty(out, element, depth + 1)) return false;
    }
    out.push_back('\n');
    append_indent(out, depth);
    out.push_back(']');
    return true;
  }
  return append_scalar(out, value);
}

std::expected<std::string, std::string> write_compact(const nlohmann::json& value) {
  std::string out;
  bool ok = append_compact(out, value);
  return written(std::move(out), ok);
}

std::expected<std::string, std::string> write_pretty(const nlohmann::json& value) {
  std::string out;
  // Depth 0 puts the outermost closing bracket at the start of its line; no line break follows it.
  bool ok = append_pretty(out, value, 0);
  return written(std::move(out), ok);
}

}  // namespace veldmark::json
