#pragma once

// Who meets whom, and in which round. The schedules work on indexes into the
// caller's participant list and never see team ids.

#include <cstdint>
#include <vector>

namespace veldmark {

struct Pairing {
  std::uint64_t first = 0;   // home side
  std::uint64_t second = 0;  // away side
  std::uint32_t round = 0;

  friend bool operator==(const Pairing&, const Pairing&) = default;
};

// One leg: every participant meets every other once (circle method).
std::vector<Pairing> round_robin(std::uint64_t team_count);

// Two legs: the second repeats the first in the same order with home and away swapped.
std::vector<Pairing> double_round_robin(std::uint64_t team_count);

}  // namespace veldmark
