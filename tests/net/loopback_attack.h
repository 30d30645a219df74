#pragma once

// Connections to the server from other loopback addresses than the
// player's, which hold its places or its memory as an attacker's would.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "http_test_client.h"
#include "net/remote_server.h"
#include "remote_load.h"

namespace veldmark::net_testing {

// A socket connected to the server from another loopback address: Linux
// answers the whole of 127/8 on loopback.
inline boost::system::error_code connect_from(tcp::socket& socket, std::string_view source, std::uint16_t port) {
  boost::system::error_code error;
  socket.open(tcp::v4(), error);
  if (!error) socket.bind({asio::ip::make_address_v4(source), 0}, error);
  if (!error) socket.connect(loopback(port), error);
  return error;
}

// What each connection of an attack sends once it is connected.
enum class Opening {
  // Nothing: it waits for the server to drop it.
  nothing,
  // A head that announces a body, and then the body a byte a second: it
  // never stops sending, far slower than any client reads or sends.
  trickling_body,
  // Requests for the game view, one behind another, whose replies it never
  // reads. Its receive buffer is as small as the system allows, and the
  // segments it asks for as small as a path may have them, so the server's
  // send buffer stays small too and the first reply fills it.
  unread_replies,
  // A head that announces a body at the cap, and a quarter of that body.
  announced_body,
};

struct AttackCase {
  std::string_view what;
  int addresses;
  int each;
  Opening opening;
  // How long after his connection opens the player sends his request.
  std::chrono::milliseconds player_late{0};
};

// Connections to the server from the loopback addresses 127.0.0.2 on,
// `each` from every one, on a thread of their own while the attack lasts.
// Each sends its opening once connected; every one but a slow reader
// connects again as soon as the server drops it.
class Attack {
 public:
  Attack(std::uint16_t port, const AttackCase& attack)
      : port_(port),
        opening_(opening_bytes(attack.opening)),
        reads_(attack.opening != Opening::unread_replies),
        trickles_(attack.opening == Opening::trickling_body) {
    for (int address = 0; address < attack.addresses; ++address) {
      const asio::ip::address_v4 source(0x7f000002u + static_cast<std::uint32_t>(address));
      for (int i = 0; i < attack.each; ++i) {
        connect(connections_.emplace_back(std::make_shared<Connection>(io_, source)));
      }
    }
    thread_ = std::thread([this] { io_.run(); });
  }
  Attack(const Attack&) = delete;
  Attack& operator=(const Attack&) = delete;
  ~Attack() {
    io_.stop();
    thread_.join();
  }

  // Whether every connection is in place within `patience`: connected,
  // its opening sent, and a slow reader's answered or dropped by the server,
  // so that none of what the attack asked of the game still waits.
  bool in_place() const {
    return within(patience, [this] { return in_place_ >= connections_.size(); });
  }

 private:
  struct Connection {
    Connection(asio::io_context& io, asio::ip::address_v4 source) : socket(io), source(source), next_byte(io) {}
    tcp::socket socket;
    asio::ip::address_v4 source;
    char byte = 0;
    bool sent = false;
    asio::steady_timer next_byte;
  };

  static std::string opening_bytes(Opening opening) {
    const std::string get_state = rpc_body("get_state");
    switch (opening) {
      case Opening::nothing:
        return {};
      case Opening::trickling_body:
        return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n{";
      case Opening::unread_replies: {
        std::string requests;
        for (int i = 0; i < unread_requests; ++i) {
          requests += "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(get_state.size()) +
                      "\r\n\r\n" + get_state;
        }
        return requests;
      }
      case Opening::announced_body:
        return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(max_body_bytes) +
               "\r\n\r\n" + std::string(max_body_bytes / 4, ' ');
    }
    return {};
  }

  void connect(const std::shared_ptr<Connection>& connection) {
    boost::system::error_code error;
    connection->socket = tcp::socket(io_);
    connection->socket.open(tcp::v4(), error);
    if (!error && !reads_) connection->socket.set_option(asio::socket_base::receive_buffer_size(1), error);
    if (!error && !reads_ && setsockopt(connection->socket.native_handle(), IPPROTO_TCP, TCP_MAXSEG,
                                        &smallest_segment, sizeof smallest_segment) != 0) {
      return;
    }
    if (!error) connection->socket.bind({connection->source, 0}, error);
    if (error) return;
    connection->socket.async_connect(loopback(port_), [this, connection](boost::system::error_code connected) {
      if (connected) return;
      asio::async_write(connection->socket, asio::buffer(opening_),
                        [this, connection](boost::system::error_code, std::size_t) { on_opening_sent(connection); });
    });
  }

  void on_opening_sent(const std::shared_ptr<Connection>& connection) {
    if (!reads_) {
      connection->socket.async_wait(tcp::socket::wait_read, [this](boost::system::error_code) { ++in_place_; });
      return;
    }
    if (!std::exchange(connection->sent, true)) ++in_place_;
    if (trickles_) trickle(connection);
    connection->socket.async_read_some(asio::buffer(&connection->byte, 1),
                                       [this, connection](boost::system::error_code, std::size_t) {
                                         connection->socket.close();
                                         connect(connection);
                                       });
  }

  // Sends the next byte of the body in a second, and so on while the
  // connection is open.
  void trickle(const std::shared_ptr<Connection>& connection) {
    connection->next_byte.expires_after(std::chrono::seconds(1));
    connection->next_byte.async_wait([this, connection](boost::system::error_code waited) {
      if (waited || !connection->socket.is_open()) return;
      static constexpr char space = ' ';
      asio::async_write(connection->socket, asio::buffer(&space, 1),
                        [this, connection](boost::system::error_code sent, std::size_t) {
                          if (!sent) trickle(connection);
                        });
    });
  }

  static constexpr int unread_requests = 4;
  // The segment size every IPv4 path takes.
  static constexpr int smallest_segment = 536;

  std::uint16_t port_;
  std::string opening_;
  bool reads_;
  bool trickles_;
  asio::io_context io_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::atomic<std::size_t> in_place_{0};
  std::thread thread_;
};

}  // namespace veldmark::net_testing
