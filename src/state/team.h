#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "state/enums.h"

namespace veldmark {

// `positions` holds one (x, y) pitch coordinate per `lineup` slot as the
// tactics command stores them; a record read from a save may hold lists of
// different lengths, so code pairing them must bound by the shorter one.
struct Tactics {
  std::string formation{};
  Mentality mentality{};
  std::uint8_t pressing = 0;
  std::uint8_t defensive_line = 0;
  std::uint8_t tempo = 0;
  std::uint8_t width = 0;
  std::vector<std::uint64_t> lineup{};
  std::vector<std::pair<std::uint8_t, std::uint8_t>> positions{};

  bool operator==(const Tactics&) const = default;
};

struct Team {
  std::uint64_t id = 0;
  std::uint64_t club = 0;
  TeamLevel level{};
  std::vector<std::uint64_t> players{};
  Tactics tactics{};

  bool operator==(const Team&) const = default;
};

}  // namespace veldmark
