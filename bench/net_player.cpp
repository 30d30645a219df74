// The player's get_state and his own calls, each on a connection of its own,
// and his get_state read at a pace on a connection he keeps.
#include "net_player.h"

#include <cstdint>
#include <limits>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>

#include "loopback_server.h"

namespace veldmark::bench::net {

std::optional<double> player_wait_ms(tcp::endpoint server) {
  asio::io_context io;
  beast::tcp_stream player(io);
  beast::error_code error;
  player.socket().open(tcp::v4(), error);
  if (!error) player.socket().bind({asio::ip::make_address_v4("127.0.0.2"), 0}, error);
  const auto asked = Clock::now();
  if (!error) player.socket().connect(server, error);
  if (!error) http::write(player, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"), error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(player, buffer, response, error);
  if (error || response.result() != http::status::ok) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}

std::optional<double> player_call_ms(tcp::endpoint server, std::string_view body) {
  asio::io_context io;
  beast::tcp_stream player(io);
  beast::error_code error;
  const auto asked = Clock::now();
  player.connect(server, error);
  if (!error) http::write(player, loopback_request(http::verb::post, "/rpc", std::string(body)), error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(player, buffer, response, error);
  if (error || response.result() != http::status::ok || !response.body().ends_with(R"("ok":true})")) {
    return std::nullopt;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}

bool connect_player(tcp::socket& player, tcp::endpoint server) {
  beast::error_code error;
  player.open(tcp::v4(), error);
  if (!error) player.set_option(asio::socket_base::receive_buffer_size(16 * 1024), error);
  if (!error) player.bind({asio::ip::make_address_v4("127.0.0.2"), 0}, error);
  if (!error) player.connect(server, error);
  return !error;
}

PlayerReply player_get_state(tcp::socket& player, const Pace& pace) {
  constexpr std::size_t full_speed_read = 64 * 1024;
  PlayerReply reply;
  const auto asked = Clock::now();
  beast::error_code error;
  http::write(player, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"), error);
  http::response_parser<http::string_body> parser;
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  beast::flat_buffer buffer;
  bool paused = pace.pause.count() == 0;
  while (!error && !parser.is_done()) {
    const auto paced = Clock::now() + std::chrono::milliseconds(100);
    const std::size_t read = player.read_some(
        buffer.prepare(pace.bytes_per_second == 0 ? full_speed_read : pace.bytes_per_second / 10), error);
    buffer.commit(read);
    reply.bytes += read;
    if (error) break;
    buffer.consume(parser.put(buffer.data(), error));
    if (error == http::error::need_more) error = {};
    if (pace.bytes_per_second != 0) std::this_thread::sleep_until(paced);
    if (!paused && reply.bytes >= pace.pause_after_bytes) {
      paused = true;
      std::this_thread::sleep_for(pace.pause);
    }
  }
  reply.whole = !error && parser.is_done() && parser.get().result() == http::status::ok &&
                parser.get().body().ends_with(R"("ok":true})");
  reply.seconds = std::chrono::duration<double>(Clock::now() - asked).count();
  return reply;
}

std::optional<double> player_read_slowly_s(tcp::endpoint server, const Pace& pace) {
  asio::io_context io;
  tcp::socket player(io);
  const auto asked = Clock::now();
  if (!connect_player(player, server)) return std::nullopt;
  if (!player_get_state(player, pace).whole) return std::nullopt;
  return std::chrono::duration<double>(Clock::now() - asked).count();
}

}  // namespace veldmark::bench::net
