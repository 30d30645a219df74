#pragma once

// A browser that plays on a kept-alive connection, reading between its
// advances, and the tally of what it was answered.

#include <atomic>
#include <cstdint>

namespace veldmark::net_testing {

struct ClientTally {
  int ok_replies = 0;
  int advances = 0;
  int failures = 0;
};

// What browsers that play until they are told to stop share with the test
// while they play.
struct OpenEndedPlay {
  std::atomic<int> ok_replies{0};
  std::atomic<bool> give_up{false};
};

// One browser: `calls` requests on a kept-alive connection, every
// `advance_every`-th an advance by a matchday, the rest reads. A request
// with no valid reply counts as a failure.
ClientTally play_as_browser(std::uint16_t port, int client, int calls, int advance_every,
                            OpenEndedPlay* open_ended = nullptr);

}  // namespace veldmark::net_testing
