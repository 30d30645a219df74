// The player's get_state and his own calls, each on a connection of its own.
#include "net_player.h"

#include <string>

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

}  // namespace veldmark::bench::net
