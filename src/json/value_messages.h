#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The sentences for a value of the wrong kind or range. Record readers, the
// save loader and the command argument readers all word their failures with
// these, so that the player sees one vocabulary.
namespace veldmark::json {

// A message quotes at most this many bytes of a text that a file brought in,
// enough to know it by, so that a refusal stays short whatever the file holds.
inline constexpr std::size_t excerpt_bytes = 100;

// "null", "boolean `true`", "integer `-1`", "floating point `5.0`",
// "string \"5\"", "sequence" or "map". A long text is quoted by its first
// 100 bytes and "…", as is the name of an unknown variant.
std::string describe_value(const nlohmann::json& value);

std::string invalid_type(const nlohmann::json& found, std::string_view expected);
std::string invalid_value(const nlohmann::json& found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// "unknown variant `{name}`, expected one of `A`, `B`, `C`".
std::string unknown_variant(std::string_view name, std::span<const std::string_view> variants);

inline constexpr std::string_view fewer_elements = "fewer elements in array";

// Why a value was refused, kept apart from the value so that a message is
// worded only for the refusal that is reported: a reader may refuse a
// million values of a file and report one.
struct Refusal {
  enum class Kind : std::uint8_t {
    invalid_type,             // the value is not of the kind expected
    invalid_type_of_content,  // the value held by a one-member map is not
    invalid_value,            // of the kind, out of range
    invalid_length,           // the value is the length found
    unknown_variant,          // the name is the text, or the map's one key
    missing_field,            // `expected` is the key
  };
  Kind kind;
  // A text that outlives the refusal.
  std::string_view expected;
  std::span<const std::string_view> variants = {};
};

// The sentence for a refusal of `found`.
std::string refusal_message(const Refusal& refusal, const nlohmann::json& found);

}  // namespace veldmark::json
