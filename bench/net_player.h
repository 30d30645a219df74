#pragma once

// The player's own calls, timed while others load or attack the server.

#include <atomic>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

#include "net_figures.h"

namespace veldmark::bench::net {

// How long a player of another address than the readers' waits for
// get_state: from his connect to the last byte of the answer. Nothing when
// he is not answered.
std::optional<double> player_wait_ms(tcp::endpoint server);

// The player's wait for get_state, asked now, while `sample` runs every
// 10 ms for at least `at_least` and until he is answered.
template <typename Sample>
std::optional<double> player_wait_ms_sampling(tcp::endpoint server, Sample sample,
                                              std::chrono::seconds at_least = std::chrono::seconds(2)) {
  std::optional<double> waited;
  std::atomic<bool> answered = false;
  std::thread player([&] {
    waited = player_wait_ms(server);
    answered = true;
  });
  const auto until = Clock::now() + at_least;
  while (Clock::now() < until || !answered) {
    sample();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  player.join();
  return waited;
}

// How long the player waits for his own call from 127.0.0.1, and whether it
// succeeded.
std::optional<double> player_call_ms(tcp::endpoint server, std::string_view body);

}  // namespace veldmark::bench::net
