#include "rules/schedule.h"

#include <algorithm>
#include <numeric>

namespace veldmark {

std::vector<Pairing> round_robin(std::uint64_t team_count) {
  std::vector<Pairing> schedule;
  if (team_count < 2) {
    return schedule;
  }
  const bool has_bye = team_count % 2 == 1;
  // With an odd count the extra slot holds the value team_count: whoever is
  // paired with it rests that round.
  std::vector<std::uint64_t> slots(has_bye ? team_count + 1 : team_count);
  std::iota(slots.begin(), slots.end(), std::uint64_t{0});
  const std::size_t m = slots.size();
  const std::uint64_t bye = team_count;

  schedule.reserve(m / 2 * (m - 1));
  for (std::size_t r = 0; r + 1 < m; ++r) {
    for (std::size_t i = 0; i < m / 2; ++i) {
      const std::uint64_t a = slots[i];
      const std::uint64_t b = slots[m - 1 - i];
      if (has_bye && (a == bye || b == bye)) {
        continue;
      }
      // Home and away alternate with the round's parity.
      const bool even = r % 2 == 0;
      schedule.push_back({even ? a : b, even ? b : a, static_cast<std::uint32_t>(r)});
    }
    // Slot 0 stays put; the last slot moves to position 1, the rest shift up one.
    std::rotate(slots.begin() + 1, slots.end() - 1, slots.end());
  }
  return schedule;
}

std::vector<Pairing> double_round_robin(std::uint64_t team_count) {
  std::vector<Pairing> schedule = round_robin(team_count);
  if (schedule.empty()) {
    return schedule;
  }
  const auto rounds_per_leg = static_cast<std::uint32_t>(team_count % 2 == 0 ? team_count - 1 : team_count);
  const std::size_t first_leg = schedule.size();
  schedule.reserve(2 * first_leg);
  for (std::size_t k = 0; k < first_leg; ++k) {
    const Pairing leg = schedule[k];
    schedule.push_back({leg.second, leg.first, leg.round + rounds_per_leg});
  }
  return schedule;
}

}  // namespace veldmark
