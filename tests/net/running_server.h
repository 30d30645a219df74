#pragma once

// A remote server started for one test on a port the system picks, probing
// its LAN address against loopback, and stopped again at the end of the
// test, which waits until its workers have released the port.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "net/remote_server.h"

namespace veldmark::net_testing {

// Whether a fresh listener could bind the port, as a new server would.
inline bool port_is_free(std::uint16_t port) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io);
  boost::system::error_code error;
  probe.open(boost::asio::ip::tcp::v4(), error);
  probe.set_option(boost::asio::socket_base::reuse_address(true), error);
  probe.bind({boost::asio::ip::address_v4::any(), port}, error);
  return !error;
}

inline bool wait_until_port_free(std::uint16_t port, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!port_is_free(port)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class RunningServer {
 public:
  RunningServer(SharedGame game, std::filesystem::path saves_dir, ConnectionLimits limits = {},
                std::uint16_t port = 0) {
    auto started = start_remote_server(std::move(game), std::move(saves_dir), port, "127.0.0.1", limits);
    if (!started) {
      ADD_FAILURE() << "the server did not start: " << started.error();
      return;
    }
    handle_ = std::move(*started);
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  ~RunningServer() {
    if (!handle_.stop) return;
    stop();
    EXPECT_TRUE(wait_until_port_free(handle_.port, std::chrono::seconds(5)));
  }

  std::uint16_t port() const { return handle_.port; }
  const HostHandle& handle() const { return handle_; }
  // What stop_host does to a running server.
  void stop() { handle_.stop->store(true); }

 private:
  HostHandle handle_;
};

}  // namespace veldmark::net_testing
