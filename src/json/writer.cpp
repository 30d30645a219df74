#include "json/writer.h"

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

constexpr std::array<bool, 128> needs_escape = [] {
  std::array<bool, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = !escapes[i].empty();
  return table;
}();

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

}  // namespace

bool append_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i + 8 <= text.size() && !any_byte_needs_care(text.data() + i)) i += 8;
    if (i == text.size()) break;
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      std::size_t length = utf8_sequence_length(text.substr(i));
      if (length == 0) return false;
      i += length;
      continue;
    }
    if (!needs_escape[byte]) {
      ++i;
      continue;
    }
    out.append(text.data() + run_start, i - run_start);
    out.append(escapes[byte]);
    run_start = ++i;
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
  return true;
}

std::size_t written_size(std::string_view text) {
  std::size_t size = text.size();
  std::size_t i = 0;
  // Loading measures every text of a game this way; most hold nothing to
  // escape, and a byte of a longer character is written as it is.
  for (; i + 8 <= text.size(); i += 8) {
    if (!any_byte_needs_escape(text.data() + i)) continue;
    for (std::size_t j = i; j < i + 8; ++j) size += escaped_extra(text[j]);
  }
  for (; i < text.size(); ++i) size += escaped_extra(text[i]);
  return size;
}

bool append_compact(std::string& out, const nlohmann::json& value) {
  if (value.is_object()) {
    out.push_back('{');
    bool first = true;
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

bool append_pretty(std::string& out, const nlohmann::json& value, int depth) {
  if (value.is_object()) {
    const auto& members = value.get_ref<const nlohmann::json::object_t&>();
    if (members.empty()) {
      out += "{}";
      return true;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : members) {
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
  bool ok = append_pretty(out, value, 0);
  return written(std::move(out), ok);
}

}  // namespace veldmark::json
