#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "api/tactics_input.h"
#include "rules/new_game_options.h"

namespace veldmark {

// The kinds of argument a command takes. The dispatchers decode each
// argument by its kind before any game code runs.
enum class ArgType : std::uint8_t {
  text,
  u8,
  u16_optional,
  u32,
  u64,
  i64,
  flag,
  id_list,
  new_game_options,
  tactics_input,
};

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

// One decoded argument; its alternative matches the ArgType of its spec.
using ArgValue = std::variant<std::string, std::uint8_t, std::optional<std::uint16_t>, std::uint32_t, std::uint64_t,
                              std::int64_t, bool, std::vector<std::uint64_t>, NewGameOptions, TacticsInput>;

// The argument kind of a C++ parameter type, so that a command's argument
// list follows from the signature of the operation it calls.
template <class T>
constexpr ArgType arg_type_of() {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Plain, std::string_view> || std::is_same_v<Plain, std::string>) return ArgType::text;
  else if constexpr (std::is_same_v<Plain, std::uint8_t>) return ArgType::u8;
  else if constexpr (std::is_same_v<Plain, std::optional<std::uint16_t>>) return ArgType::u16_optional;
  else if constexpr (std::is_same_v<Plain, std::uint32_t>) return ArgType::u32;
  else if constexpr (std::is_same_v<Plain, std::uint64_t>) return ArgType::u64;
  else if constexpr (std::is_same_v<Plain, std::int64_t>) return ArgType::i64;
  else if constexpr (std::is_same_v<Plain, bool>) return ArgType::flag;
  else if constexpr (std::is_same_v<Plain, std::vector<std::uint64_t>>) return ArgType::id_list;
  else if constexpr (std::is_same_v<Plain, NewGameOptions>) return ArgType::new_game_options;
  else if constexpr (std::is_same_v<Plain, TacticsInput>) return ArgType::tactics_input;
  else static_assert(sizeof(T) == 0, "no argument kind for this parameter type");
}

// The ArgValue alternative that holds a parameter of type T.
template <class T>
using arg_storage_t = std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, std::string_view>, std::string,
                                         std::remove_cvref_t<T>>;

}  // namespace veldmark
