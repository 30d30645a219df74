/*
 * Turns a command's JSON arguments into typed values, one for each spec. Each key is looked up,
 * its value goes to the reader chosen by the spec's type, and the first failure ends the work with
 * a sentence naming the key and the command. Keys that no spec names are not looked at.
 */
#include "desktop/strict_args.h"

#include <fmt/format.h>

#include "shell/argument_records.h"

namespace veldmark {

namespace {

// Brings the readers' differing result types to one; an error passes through unchanged, and the
// caller adds key and command to it.
template <class T>
Read<ArgValue> as_arg(Read<T> read) {
  if (!read) return std::unexpected(std::move(read.error()));
  return ArgValue(std::move(*read));
}

// `value` is null only for an optional argument whose key is missing.
Read<ArgValue> decode_value(ArgType type, const Json& value) {
  switch (type) {
    case ArgType::text:
      return as_arg(text_from_value(value));
    case ArgType::u8:
      return as_arg(u8_from_value(value));
    case ArgType::u16_optional:
      // A missing key arrives here as null, so it reads the same as an explicit null.
      return as_arg(value_from_json<std::optional<std::uint16_t>>(value));
    case ArgType::u32:
      return as_arg(u32_from_value(value));
    case ArgType::u64:
      return as_arg(u64_from_value(value));
    case ArgType::i64:
      return as_arg(i64_from_value(value));
    case ArgType::flag:
      return as_arg(bool_from_value(value));
    case ArgType::id_list:
      return as_arg(ids_from_value(value));
    case ArgType::new_game_options:
      return as_arg(read_new_game_options(value));
    case ArgType::tactics_input:
      return as_arg(read_tactics_input(value));
  }
  return std::unexpected("unknown argument kind");
}

}  // namespace

std::expected<std::vector<ArgValue>, std::string> decode_strict_args(std::string_view command,
                                                                     std::span<const ArgSpec> specs, const Json& args) {
  // A default-constructed Json is null, which is what stands in for a missing optional key.
  static const Json absent;
  std::vector<ArgValue> values;
  values.reserve(specs.size());
  for (const ArgSpec& spec : specs) {
    const Json* value = nullptr;
    // Arguments that are no object, such as [1], count as having no keys: a required one fails as
    // missing, an optional one is read from null.
    if (args.is_object()) {
      auto found = args.find(spec.key);
      if (found != args.end()) value = &*found;
    }
    if (value == nullptr && spec.type != ArgType::u16_optional) {
      return std::unexpected(fmt::format("invalid args `{}` for command `{}`: command {} missing required key {}",
                                         spec.key, command, command, spec.key));
    }
    auto decoded = decode_value(spec.type, value ? *value : absent);
    if (!decoded) {
      return std::unexpected(fmt::format("invalid args `{}` for command `{}`: {}", spec.key, command, decoded.error()));
    }
    values.push_back(std::move(*decoded));
  }
  // Values keep the order of the specs, so values[i] belongs to specs[i].
  return values;
}

}  // namespace veldmark
