/*
 * Words the sentences that tell why a value was refused. refusal_message picks the sentence by the
 * refusal's kind and draws what was found from the JSON value beside it; describe_value names that
 * value, and the small functions put the name together with what was expected. Text taken from a
 * value or given as a variant's name passes through excerpt, which bounds its length.
 */
#include "json/value_messages.h"

#include <fmt/format.h>

#include "json/real_format.h"

namespace veldmark::json {

namespace {

// The text, or its first bytes up to a whole character within excerpt_bytes
// followed by "…" when it is longer.
std::string excerpt(std::string_view text) {
  if (text.size() <= excerpt_bytes) return std::string(text);
  // text[cut] is the first byte left out, and it exists because the text is longer than
  // excerpt_bytes. While it is a continuation byte the cut would split a character: one in bytes
  // 99 to 101 moves the cut from 100 back to 99.
  std::size_t cut = excerpt_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

// A text as the messages quote it: between double quotes, with quotes,
// backslashes and control characters escaped.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string invalid_type_text(std::string_view found_description, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found_description, expected);
}

std::string invalid_value_text(std::string_view found_description, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found_description, expected);
}

}  // namespace

std::string describe_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null: return "null";
    case Type::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // Read as unsigned, since a value above the signed 64-bit maximum would not survive the signed
    // read below.
    case Type::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Type::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Type::number_float: return fmt::format("floating point `{}`", format_real(value.get<double>()));
    // Cut before quoting, so that no escape is split; the quoted form can therefore be longer than
    // excerpt_bytes.
    case Type::string: return "string " + debug_quoted(excerpt(value.get_ref<const std::string&>()));
    case Type::array: return "sequence";
    case Type::object: return "map";
    default: return "byte array";
  }
}

std::string invalid_type(const nlohmann::json& found, std::string_view expected) {
  return invalid_type_text(describe_value(found), expected);
}

std::string invalid_value(const nlohmann::json& found, std::string_view expected) {
  return invalid_value_text(describe_value(found), expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

std::string duplicate_field(std::string_view key) { return fmt::format("duplicate field `{}`", key); }

std::string unknown_variant(std::string_view name, std::span<const std::string_view> variants) {
  std::string list;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    if (i > 0) list += ", ";
    list += fmt::format("`{}`", variants[i]);
  }
  // Only the name is shortened; the variants are listed whole and in the order given.
  return fmt::format("unknown variant `{}`, expected one of {}", excerpt(name), list);
}

std::string refusal_message(const Refusal& refusal, const nlohmann::json& found) {
  using Kind = Refusal::Kind;
  switch (refusal.kind) {
    case Kind::invalid_type: return invalid_type(found, refusal.expected);
    // `found` must be a map with a member here, as its first member's value is the one described.
    case Kind::invalid_type_of_content: return invalid_type(found.items().begin().value(), refusal.expected);
    case Kind::invalid_value: return invalid_value(found, refusal.expected);
    // `found` is the length itself, as a number, and not the container that had it.
    case Kind::invalid_length: return invalid_length(found.get<std::size_t>(), refusal.expected);
    case Kind::unknown_variant:
      // A variant is named either by a plain text or by the key of a map, so a `found` that is not
      // a text must have a member.
      return unknown_variant(found.is_string() ? found.get_ref<const std::string&>() : found.items().begin().key(),
                             refusal.variants);
    case Kind::missing_field: return missing_field(refusal.expected);
  }
  // Each Kind returns above, so this is reached only by a value outside the enumeration.
  return {};
}

}  // namespace veldmark::json
