#pragma once

#include <cstdint>
#include <vector>

namespace veldmark {

struct TableRow {
  std::uint64_t team = 0;
  std::uint32_t played = 0;
  std::uint32_t won = 0;
  std::uint32_t drawn = 0;
  std::uint32_t lost = 0;
  std::uint32_t goals_for = 0;
  std::uint32_t goals_against = 0;
  std::uint32_t points = 0;

  bool operator==(const TableRow&) const = default;
};

// The league table of one competition, rows in table order.
struct Standings {
  std::uint64_t competition = 0;
  std::vector<TableRow> rows{};

  bool operator==(const Standings&) const = default;
};

}  // namespace veldmark
