#pragma once

// The player's own calls, timed while others load or attack the server.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>
#include <thread>

#include "net_figures.h"

namespace veldmark::bench::net {

// How long a player of another address than the readers' waits for
// get_state: from his connect to the last byte of the answer. Nothing when
// he is not answered.
std::optional<double> player_wait_ms(tcp::endpoint server);

// What `work` answers, while `sample` runs every 10 ms for at least
// `at_least` and until the work is done.
template <typename Work, typename Sample>
auto sampling_while(Work work, Sample sample, std::chrono::seconds at_least) {
  decltype(work()) answer;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    answer = work();
    done = true;
  });
  const auto until = Clock::now() + at_least;
  while (Clock::now() < until || !done) {
    sample();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  return answer;
}

// The player's wait for get_state, asked now, while `sample` runs every
// 10 ms for at least `at_least` and until he is answered.
template <typename Sample>
std::optional<double> player_wait_ms_sampling(tcp::endpoint server, Sample sample,
                                              std::chrono::seconds at_least = std::chrono::seconds(2)) {
  return sampling_while([&] { return player_wait_ms(server); }, sample, at_least);
}

// How long the player waits for his own call from 127.0.0.1, and whether it
// succeeded.
std::optional<double> player_call_ms(tcp::endpoint server, std::string_view body);

// How the player reads a reply: at full speed, or at about
// `bytes_per_second`, a tenth each 100 ms, as a phone on a weak link does;
// and, where `pause` is given, stopping that long once `pause_after_bytes`
// have come, as a phone whose link drops for a while.
struct Pace {
  // None at full speed.
  std::size_t bytes_per_second = 0;
  std::size_t pause_after_bytes = 0;
  std::chrono::seconds pause{0};
};

// What came of one get_state: whether its reply came whole, how many of
// its bytes came, and how long from the request to the last of them.
struct PlayerReply {
  bool whole = false;
  std::size_t bytes = 0;
  double seconds = 0;
};

// Connects the player from 127.0.0.2, through a receive buffer of 16 KiB,
// so that what he has not read yet stays with the server.
bool connect_player(tcp::socket& player, tcp::endpoint server);

// The player's get_state on his connection, read at `pace`.
PlayerReply player_get_state(tcp::socket& player, const Pace& pace);

// How long the player takes to read the whole of get_state at `pace` on a
// new connection, in seconds; nothing when it did not come whole.
std::optional<double> player_read_slowly_s(tcp::endpoint server, const Pace& pace);

}  // namespace veldmark::bench::net
