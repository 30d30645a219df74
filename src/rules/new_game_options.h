#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/enums.h"

namespace veldmark {

// What the player chose for a new game. Texts arrive exactly as typed: the
// new game decides what each means, and what is left out is generated.
struct NewGameOptions {
  std::string club_name{};
  std::string country{};
  Difficulty difficulty{};
  std::optional<std::string> primary_color{};
  std::optional<std::string> secondary_color{};
  std::optional<std::string> city{};
  std::optional<std::string> founder_background{};
  // The world seed; without it the seed is hashed from the club name.
  std::optional<std::uint64_t> seed{};

  bool operator==(const NewGameOptions&) const = default;
};

}  // namespace veldmark
