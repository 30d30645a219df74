/*
 * Turns a command's JSON arguments into typed values, as its list of ArgSpec asks.
 * read_lenient_args hands each spec to read_arg, which looks the key up and converts by type.
 * Texts, counts, amounts, flags and id lists fall back to a default when missing or of the wrong
 * type; a single u64 id or a structured record that cannot be read ends the whole reading with an
 * error.
 */
#include "net/lenient_args.h"

#include <fmt/format.h>

#include <limits>
#include <optional>
#include <utility>

#include "shell/argument_records.h"

namespace veldmark {

namespace {

// The member of `args` under `key`; nothing when `args` is not an object.
const Json* find_arg(const Json& args, std::string_view key) {
  // The pointer leads into `args`, so it holds only while `args` lives unchanged.
  if (!args.is_object()) return nullptr;
  auto found = args.find(key);
  return found == args.end() ? nullptr : &*found;
}

// A JSON integer written without fraction or exponent from 0 to 2^64 - 1.
std::optional<std::uint64_t> non_negative(const Json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  // Catches a value stored as signed though not negative. 3.0 is a floating-point number to the
  // JSON library and gives nothing.
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0) return value->get<std::uint64_t>();
  return std::nullopt;
}

// The amount rule: a signed 64-bit integer, or 0.
std::int64_t amount(const Json* value) {
  // Unsigned values go first, since one above the signed maximum would turn negative if read as
  // signed: 2^63 gives 0 here, while -5 falls through to the signed read below.
  if (auto unsigned_value = non_negative(value)) {
    if (*unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(*unsigned_value);
    }
    return 0;
  }
  if (value != nullptr && value->is_number_integer()) return value->get<std::int64_t>();
  return 0;
}

// The defaults that differ from the empty text and zero. Each key has one
// meaning in every command that takes it.
std::string_view text_default(std::string_view key) { return key == "mode" ? "day" : ""; }
std::uint32_t count_default(std::string_view key) { return key == "years" ? 1 : 0; }

// A structured record; an absent key reads as null, so the reader names what it expected.
template <class Record>
Answer<ArgValue> record(const Json* value, std::expected<Record, std::string> (*reader)(const Json&)) {
  auto read = reader(value == nullptr ? Json(nullptr) : *value);
  if (!read) return std::unexpected(std::move(read.error()));
  return ArgValue(std::move(*read));
}

Answer<ArgValue> read_arg(const ArgSpec& spec, const Json& args) {
  const Json* value = find_arg(args, spec.key);
  switch (spec.type) {
    case ArgType::text:
      return ArgValue(arg_str(args, spec.key, text_default(spec.key)));
    case ArgType::u8:
      return ArgValue(static_cast<std::uint8_t>(non_negative(value).value_or(0)));
    case ArgType::u16_optional: {
      const auto port = non_negative(value);
      // 65535 is kept; 65536, like a missing key, gives an empty optional and no error.
      if (port && *port <= std::numeric_limits<std::uint16_t>::max()) {
        return ArgValue(std::optional<std::uint16_t>(static_cast<std::uint16_t>(*port)));
      }
      return ArgValue(std::optional<std::uint16_t>());
    }
    case ArgType::u32: {
      const auto count = non_negative(value);
      // The default stands in only for a missing or unusable value: "years" given as 0 stays 0,
      // and absent becomes 1.
      return ArgValue(count ? static_cast<std::uint32_t>(*count) : count_default(spec.key));
    }
    case ArgType::u64: {
      auto id = arg_u64(args, spec.key);
      if (!id) return std::unexpected(std::move(id.error()));
      return ArgValue(*id);
    }
    case ArgType::i64:
      return ArgValue(amount(value));
    case ArgType::flag:
      // The type is tested before the read, which throws on anything but a boolean; 1 and "true"
      // both count as false.
      return ArgValue(value != nullptr && value->is_boolean() && value->get<bool>());
    case ArgType::id_list:
      return ArgValue(value == nullptr ? std::vector<std::uint64_t>() : collect_ids(*value));
    case ArgType::new_game_options:
      return record<NewGameOptions>(value, &read_new_game_options);
    case ArgType::tactics_input:
      return record<TacticsInput>(value, &read_tactics_input);
  }
  // Each case above returns. An ArgType added without a case would arrive here, which is undefined
  // behaviour.
  std::unreachable();
}

}  // namespace

Answer<std::uint64_t> arg_u64(const Json& args, std::string_view key) {
  // 0 is a valid id. A value of the wrong type is reported as missing too.
  if (auto id = non_negative(find_arg(args, key))) return *id;
  return std::unexpected(fmt::format("missing '{}'", key));
}

std::string arg_str(const Json& args, std::string_view key, std::string_view fallback) {
  const Json* value = find_arg(args, key);
  if (value != nullptr && value->is_string()) return value->get<std::string>();
  return std::string(fallback);
}

std::vector<std::uint64_t> collect_ids(const Json& list) {
  std::vector<std::uint64_t> ids;
  if (!list.is_array()) return ids;
  // Unusable elements are skipped, while order and duplicates stay: [3, -1, "x", 3] gives 3, 3.
  for (const Json& element : list) {
    if (auto id = non_negative(&element)) ids.push_back(*id);
  }
  return ids;
}

Answer<std::vector<ArgValue>> read_lenient_args(std::span<const ArgSpec> specs, const Json& args) {
  std::vector<ArgValue> values;
  values.reserve(specs.size());
  // Values keep the order of `specs`, so the value at an index belongs to the spec at that index.
  // The first failure drops those already read, and keys that no spec names are ignored.
  for (const ArgSpec& spec : specs) {
    auto value = read_arg(spec, args);
    if (!value) return std::unexpected(std::move(value.error()));
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace veldmark
