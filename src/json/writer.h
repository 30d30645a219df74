#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veldmark::json {

// The writers' one failure: a string that is not valid UTF-8 cannot be written.
inline constexpr std::string_view invalid_utf8_message = "string is not valid UTF-8";

// A value as compact text, or as text indented by two spaces per level with
// "{}" and "[]" for empty containers. Keys come in the value's own order.
std::expected<std::string, std::string> write_compact(const nlohmann::json& value);
std::expected<std::string, std::string> write_pretty(const nlohmann::json& value);

// Building blocks for writers that lay out records themselves. Each returns
// false, with `out` partly written, when a string is not valid UTF-8.
bool append_string(std::string& out, std::string_view text);
// The bytes append_string writes for valid UTF-8 `text` between its quotes:
// an escape for a control character, a quote or a backslash, any other
// byte as it is.
std::size_t written_size(std::string_view text);
bool append_compact(std::string& out, const nlohmann::json& value);
// Writes `value` as it stands on a line indented `depth` levels.
bool append_pretty(std::string& out, const nlohmann::json& value, int depth);
void append_indent(std::string& out, int depth);

}  // namespace veldmark::json
