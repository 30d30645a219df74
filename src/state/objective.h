/*
 * A plain value for one objective, compared member by member.
 */
#pragma once

#include <string>

namespace veldmark {

struct Objective {
  std::string title{};
  std::string detail{};
  bool done = false;

  bool operator==(const Objective&) const = default;
};

}  // namespace veldmark
