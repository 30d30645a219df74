#pragma once

// A reader of one reply at a phone's pace, or one that never reads it: one
// of a crowd that holds the server's memory with what it has not read yet.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "net_figures.h"

namespace veldmark::bench::net {

// It connects from its address through a receive buffer of 16 KiB, so that
// what it has not read stays with the server, sends its request, and reads
// the reply at its pace, a tenth of a second's worth each 100 ms; at no
// pace, it shuts its writing side instead and never reads.
class PacedReader : public std::enable_shared_from_this<PacedReader> {
 public:
  struct Tally {
    std::atomic<std::size_t> sent{0};
    // Readers whose reply began, with "200 OK" or with another status.
    std::atomic<std::size_t> answered{0};
    std::atomic<std::size_t> refused{0};
  };

  PacedReader(asio::io_context& io, std::string request, std::size_t bytes_per_second, Tally& tally);

  void start(asio::ip::address_v4 source, tcp::endpoint server);

 private:
  void read();
  // Counts the reply by its status line once its first bytes are in.
  void take_status(std::size_t bytes);

  tcp::socket socket_;
  asio::steady_timer pace_;
  std::string request_;
  std::vector<char> chunk_;
  bool reads_;
  std::string status_;
  Tally& tally_;
};

}  // namespace veldmark::bench::net
