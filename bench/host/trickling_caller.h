#pragma once

// A connection that asks for the game view again and again, each request's
// head whole, its body a byte a second, and the next request's head right
// behind the last byte, as a client does that pipelines its calls over a
// link too slow for any of them.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/steady_timer.hpp>

#include "host_connection.h"

namespace veldmark::bench::host {

class TricklingCaller : public std::enable_shared_from_this<TricklingCaller> {
 public:
  struct Tally {
    // Connections whose first head is sent.
    std::atomic<std::size_t> in_place{0};
    std::atomic<std::size_t> replies_begun{0};
    std::atomic<std::size_t> closed_by_server{0};
  };

  TricklingCaller(asio::io_context& io, asio::ip::address_v4 source, tcp::endpoint server, Tally& tally);

  // Connects and starts trickling; connects again whenever the server drops it.
  void start();

 private:
  void trickle();
  void read();

  tcp::socket socket_;
  asio::steady_timer next_byte_;
  asio::ip::address_v4 source_;
  tcp::endpoint server_;
  Tally& tally_;
  std::string body_;
  std::string head_;
  std::size_t body_sent_ = 0;
  bool placed_ = false;
  std::array<char, 64 * 1024> discarded_{};
};

}  // namespace veldmark::bench::host
