#pragma once

// What this process holds, as the kernel counts it.

#include <fstream>
#include <string>
#include <string_view>

namespace veldmark::testing_support {

// A figure of this process's memory from /proc/self/status ("VmRSS",
// "VmHWM"), in bytes.
inline std::size_t own_memory(std::string_view figure) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(figure) && line[figure.size()] == ':') return std::stoul(line.substr(figure.size() + 1)) << 10;
  }
  return 0;
}

inline std::size_t resident_bytes() { return own_memory("VmRSS"); }

}  // namespace veldmark::testing_support
