#pragma once

// A player who reads his view slowly, as a phone on a weak link does, on a
// game whose view is made large enough to take seconds at that pace.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http_test_client.h"
#include "shell/shared_game.h"

namespace veldmark::net_testing {

// Puts long items at the head of the inbox, as many as the game view shows,
// so that the view grows by about `bytes`.
void lengthen_the_inbox(GameSlot& game, std::size_t bytes);

// How a client reads its reply: a tenth of `per_second` every 100 ms, or
// all there is as it comes when that is 0; and a pause once it has read
// `pause_after` bytes, as a phone makes when its page is put in the
// background.
struct ReadingPace {
  std::size_t per_second = 50'000;
  std::size_t pause_after = 0;
  std::chrono::milliseconds pause_for{0};
};

inline constexpr ReadingPace phone_pace{};
inline constexpr ReadingPace full_speed{.per_second = 0};

// A connection whose receive buffer is small enough that it takes in little
// more than it reads; its connecting is left to the caller.
tcp::socket slow_reader_socket(asio::io_context& io);

// Sends get_state on `reader`, connected already; false when it could not.
bool send_get_state(tcp::socket& reader);

// The content of the reply to the request sent last on `reader`, as a
// client reads it at `pace`; nothing when the server closed the connection
// first, or sent nothing for a client's deadline.
std::optional<std::string> read_reply(tcp::socket& reader, ReadingPace pace);

// get_state's content as a client on a connection of its own reads it.
std::optional<std::string> read_get_state(std::uint16_t port, ReadingPace pace);

bool is_ok_body(std::string_view body);

}  // namespace veldmark::net_testing
