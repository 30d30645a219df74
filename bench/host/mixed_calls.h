#pragma once

// Clients that play on for minutes, each over connections it keeps, with
// now and then a connection reset right after a call: what came of their
// calls, and whether every save they made still loads.

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include "host_connection.h"

namespace veldmark::bench::host {

struct MixedShape {
  int addresses = 8;
  int connections_each = 2;
  // The share of calls after which the client drops its connection with a
  // reset instead of reading the reply.
  double reset_share = 0.03;
  std::chrono::seconds duration{300};
};

struct MixedFigures {
  std::size_t answered = 0;
  // Closed before the reply, or no reply within the answer deadline.
  std::size_t unanswered = 0;
  std::size_t over_5_s = 0;
  std::size_t reset = 0;
  std::map<std::string, double, std::less<>> slowest_ms;
  // The longest time between two answers to anyone.
  double longest_silence_ms = 0;
  std::size_t slots = 0;
  std::size_t slots_loaded = 0;
};

MixedFigures mixed_calls(tcp::endpoint server, const MixedShape& shape);

}  // namespace veldmark::bench::host
