#pragma once

// A client that keeps coming back: one of a flood's connections.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "net_figures.h"

namespace veldmark::bench::net {

// It connects from its address, sends its one request, and as soon as any
// answer or the server's close comes, closes and starts again, until the
// flood ends. With no request, it holds an idle connection, open again as
// soon as the server closes it.
class FloodConnection : public std::enable_shared_from_this<FloodConnection> {
 public:
  struct Tally {
    // Requests sent, or connections made where there is none to send.
    std::atomic<std::size_t> sent{0};
    std::atomic<std::size_t> refused{0};
    std::atomic<bool> over{false};
  };

  FloodConnection(asio::io_context& io, asio::ip::address_v4 source, tcp::endpoint server,
                  const std::string& request, Tally& tally)
      : socket_(io), source_(source), server_(server), request_(request), tally_(tally) {}

  void start();

 private:
  tcp::socket socket_;
  asio::ip::address_v4 source_;
  tcp::endpoint server_;
  const std::string& request_;
  Tally& tally_;
  std::array<char, 16> answer_{};
};

}  // namespace veldmark::bench::net
