/*
 * A plain record of one staff member; an empty club means no club link, and equality compares
 * every member.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/enums.h"

namespace veldmark {

struct StaffMember {
  std::uint64_t id = 0;
  std::string first_name{};
  std::string last_name{};
  std::uint64_t country = 0;
  StaffRole role{};
  std::optional<std::uint64_t> club{};
  std::uint8_t ability = 0;
  std::uint8_t age = 0;

  bool operator==(const StaffMember&) const = default;
};

}  // namespace veldmark
