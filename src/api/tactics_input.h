#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace veldmark {

// The tactics a player submits, as the command layer decodes them. The texts
// and numbers are checked and capped only when they are stored.
struct TacticsInput {
  std::string formation;
  std::string mentality;
  std::uint8_t pressing = 0;
  std::uint8_t defensive_line = 0;
  std::uint8_t tempo = 0;
  std::uint8_t width = 0;
  std::vector<std::uint64_t> lineup;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> positions;

  bool operator==(const TacticsInput&) const = default;
};

}  // namespace veldmark
