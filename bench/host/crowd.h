#pragma once

// Attackers of the hosted game: connections from loopback addresses other
// than the player's, run on a thread of their own until the crowd is let go.

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "host_connection.h"

namespace veldmark::bench::host {

// The `index`-th address of a block of attackers, from 127.<block>.0.1 on:
// Linux answers the whole of 127/8 on loopback, and no block is the
// player's 127.0.0.1.
inline asio::ip::address_v4 attacker_address(std::uint8_t block, int index) {
  return asio::ip::address_v4((0x7fu << 24) | (std::uint32_t{block} << 16) | (1u + static_cast<std::uint32_t>(index)));
}

class Crowd {
 public:
  Crowd() : thread_([this] { io_.run(); }) {}
  ~Crowd() {
    io_.stop();
    thread_.join();
  }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  asio::io_context& io() { return io_; }

  // A member of the crowd, kept for as long as the crowd is.
  template <typename Member, typename... Args>
  std::shared_ptr<Member> join(Args&&... args) {
    auto member = std::make_shared<Member>(io_, std::forward<Args>(args)...);
    members_.push_back(member);
    return member;
  }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> busy_ = asio::make_work_guard(io_);
  std::vector<std::shared_ptr<void>> members_;
  std::thread thread_;
};

}  // namespace veldmark::bench::host
