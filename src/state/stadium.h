/*
 * A plain record of one stadium, with equality that compares every member.
 */
#pragma once

#include <cstdint>
#include <string>

namespace veldmark {

struct Stadium {
  std::uint64_t id = 0;
  std::string name{};
  std::uint32_t capacity = 0;
  std::uint8_t quality = 0;

  bool operator==(const Stadium&) const = default;
};

}  // namespace veldmark
