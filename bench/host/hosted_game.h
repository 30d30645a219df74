#pragma once

// A host_game program run as a child of the benchmark, so that what an
// attack costs the server is measured from outside, as a player's host
// would suffer it, and so that an older build may be measured beside it.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "net_figures.h"

namespace veldmark::bench::host {

using net::tcp;

class HostedGame {
 public:
  // Starts `program` on a port of the system's choice over `saves_dir`.
  HostedGame(const std::filesystem::path& program, const std::filesystem::path& saves_dir);
  // Closes the program's standard input, which stops it, and waits for it.
  ~HostedGame();
  HostedGame(const HostedGame&) = delete;
  HostedGame& operator=(const HostedGame&) = delete;

  bool running() const { return port_ != 0; }
  tcp::endpoint endpoint() const;
  // The bytes of the program resident in memory, as /proc counts them, now
  // and at their height since the program started or since `forget_peak`.
  double resident_bytes() const;
  double peak_resident_bytes() const;
  void forget_peak() const;

 private:
  double status_bytes(std::string_view field) const;

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace veldmark::bench::host
