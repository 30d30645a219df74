#pragma once

// A connection that makes one call, asking the server to close once it has
// answered, and reads all that comes at full speed: one of a flood of
// fresh addresses.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "host_connection.h"

namespace veldmark::bench::host {

class SingleCall : public std::enable_shared_from_this<SingleCall> {
 public:
  struct Tally {
    // Calls whose connection the server closed or dropped, answered or not.
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> answered_ok{0};
  };

  // `request` is whole, head and body, and outlives the call.
  SingleCall(asio::io_context& io, const std::string& request, Tally& tally);

  void start(asio::ip::address_v4 source, tcp::endpoint server);

 private:
  void read();

  tcp::socket socket_;
  const std::string& request_;
  Tally& tally_;
  std::string status_;
  std::array<char, 64 * 1024> discarded_{};
};

}  // namespace veldmark::bench::host
