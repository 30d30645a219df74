/*
 * Makes a game's view large and fetches it over a plain socket at a chosen pace. `read_get_state`
 * runs the whole exchange: prepare the socket, connect, send the request, read the reply. The
 * steps are also usable singly, in that order, by a test that needs to act between them.
 */
#include "slow_reader.h"

#include <poll.h>

#include <thread>
#include <vector>

#include "remote_load.h"
#include "state/inbox.h"

namespace veldmark::net_testing {

// Needs a game in the slot. The bytes are split evenly over 50 items, so 500,000 gives bodies of
// 10,000 each.
void lengthen_the_inbox(GameSlot& game, std::size_t bytes) {
  constexpr std::size_t shown = 50;
  const InboxItem item{.day = 0, .title = "Notice", .body = std::string(bytes / shown, 'x'), .kind = "system"};
  game.with([&](std::optional<GameState>& state) { state->inbox.insert(state->inbox.begin(), shown, item); });
}

tcp::socket slow_reader_socket(asio::io_context& io) {
  tcp::socket reader(io);
  boost::system::error_code ignored;
  reader.open(tcp::v4(), ignored);
  // Set before connecting, because TCP settles its window scaling during the handshake.
  reader.set_option(asio::socket_base::receive_buffer_size(16 * 1024), ignored);
  return reader;
}

bool send_get_state(tcp::socket& reader) {
  const std::string body = rpc_body("get_state");
  const std::string request =
      "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  boost::system::error_code error;
  asio::write(reader, asio::buffer(request), error);
  return !error;
}

std::optional<std::string> read_reply(tcp::socket& reader, ReadingPace pace) {
  constexpr auto gap = std::chrono::milliseconds(100);
  constexpr std::string_view head_end = "\r\n\r\n";
  constexpr std::string_view length_field = "Content-Length: ";
  boost::system::error_code error;
  // At 50,000 bytes a second a piece is 5,000, read every 100 ms; at full speed it is 1 MiB.
  std::vector<char> piece(pace.per_second > 0 ? pace.per_second / 10 : std::size_t{1} << 20);
  std::string received;
  std::optional<std::size_t> whole;
  bool paused = false;
  while (!error && (!whole || received.size() < *whole)) {
    pollfd readable{reader.native_handle(), POLLIN, 0};
    // `read_some` would block without limit on a silent server; the poll ends the wait at the
    // client's deadline.
    if (poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(client_deadline).count())) != 1) break;
    received.append(piece.data(), reader.read_some(asio::buffer(piece), error));
    const std::size_t head = received.find(head_end);
    const std::size_t length = received.find(length_field);
    // The length counts only once the head is complete and only if found inside it. A head ending
    // at 80 with length 1000 makes 1084 bytes in all.
    if (!whole && head != std::string::npos && length < head) {
      whole = head + head_end.size() + std::stoul(received.substr(length + length_field.size()));
    }
    if (pace.per_second > 0) std::this_thread::sleep_for(gap);
    if (!paused && pace.pause_for.count() > 0 && received.size() >= pace.pause_after) {
      paused = true;
      std::this_thread::sleep_for(pace.pause_for);
    }
  }
  // A reply cut short gives nothing, and so does one longer than its head announced.
  if (!whole || received.size() != *whole) return std::nullopt;
  return received.substr(received.find(head_end) + head_end.size());
}

std::optional<std::string> read_get_state(std::uint16_t port, ReadingPace pace) {
  asio::io_context io;
  tcp::socket reader = slow_reader_socket(io);
  boost::system::error_code error;
  reader.connect(loopback(port), error);
  if (error || !send_get_state(reader)) return std::nullopt;
  return read_reply(reader, pace);
}

// Looks at the two ends only; the JSON between them isn't parsed.
bool is_ok_body(std::string_view body) { return body.starts_with(R"({"data":)") && body.ends_with(R"(,"ok":true})"); }

}  // namespace veldmark::net_testing
