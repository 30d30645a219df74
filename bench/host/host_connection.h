#pragma once

// One client connection to the hosted game from a loopback address of its
// choosing, whose every wait has a deadline, so that a server that stops
// answering shows as a missed figure rather than as a benchmark that hangs.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>

#include "net_figures.h"
#include "net_player.h"

namespace veldmark::bench::host {

namespace asio = net::asio;
using net::Clock;
using net::Pace;
using net::tcp;

// How long any client waits for a reply before it counts as unanswered.
inline constexpr std::chrono::seconds answer_deadline{60};

inline const asio::ip::address_v4 player_address = asio::ip::address_v4::loopback();

struct Reply {
  int status = 0;
  std::string body;

  bool ok() const { return status == 200 && body.ends_with(R"("ok":true})"); }
};

class HostConnection {
 public:
  HostConnection(tcp::endpoint server, asio::ip::address_v4 source);

  bool connected() const { return connected_; }
  bool send(std::string_view bytes);
  // The reply to the oldest request on this connection not yet answered,
  // read at `pace`; nothing when the connection closed or the reply did not
  // come whole within `deadline`.
  std::optional<Reply> read_reply(const Pace& pace = {}, std::chrono::seconds deadline = answer_deadline);
  // Sends a call of `body` to /rpc and reads its reply.
  std::optional<Reply> call(std::string_view body, const Pace& pace = {});
  // Drops the connection with a reset rather than an orderly close, as a
  // client whose tab is killed does.
  void reset();

 private:
  asio::io_context io_;
  tcp::socket socket_;
  bool connected_ = false;
  // What came past the last reply read: the start of the next one.
  std::string received_;
};

// How long the player waits for `body` on a new connection, from his
// connect to the last byte of a successful reply; nothing when he was not
// answered so.
std::optional<double> player_call_ms(tcp::endpoint server, std::string_view body, const Pace& pace = {});

}  // namespace veldmark::bench::host
