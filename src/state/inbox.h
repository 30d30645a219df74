#pragma once

#include <cstdint>
#include <string>

namespace veldmark {

struct InboxItem {
  std::uint32_t day = 0;
  std::string title{};
  std::string body{};
  // A free category word such as "transfer" or "system".
  std::string kind{};

  bool operator==(const InboxItem&) const = default;
};

}  // namespace veldmark
