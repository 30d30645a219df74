#pragma once

// A remote server started for one test, probing its LAN address against
// loopback, and stopped again at the end of the test, which waits until its
// workers have left.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "net/remote_server.h"

namespace veldmark::net_testing {

// How long a test waits for a stopped server's workers to leave: many times
// the 400 ms in which they notice the flag, however busy the machine. A test
// that proves a stop closes a connection gives that connection a deadline
// several times longer.
inline constexpr std::chrono::seconds stop_patience{10};

// Deadlines so long that a connection the server failed to close, or a
// client it kept waiting until an old connection's deadline freed a place,
// would take several times stop_patience or a client's own deadline.
inline constexpr ConnectionLimits patient_limits{.head_time = std::chrono::minutes(2),
                                                 .body_time = std::chrono::minutes(2)};

// Whether a fresh listener could bind the port, as a new server would. Only
// a port the test holds keeps this meaning after a server let it go: any
// client socket of the machine may take a port nobody holds.
inline bool port_is_free(std::uint16_t port) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io);
  boost::system::error_code error;
  probe.open(boost::asio::ip::tcp::v4(), error);
  probe.set_option(boost::asio::socket_base::reuse_address(true), error);
  probe.bind({boost::asio::ip::address_v4::any(), port}, error);
  return !error;
}

// A port the system picks, held for the test's servers as long as this
// lives. The socket is bound with address reuse but never listens, so a
// server, which binds the same way, may listen there, stop and listen there
// again, while no other socket of the machine is given the port: a client's
// connect and a bind to port 0 pass over a port bound so.
class HeldPort {
 public:
  HeldPort() : socket_(io_) {
    boost::system::error_code error;
    socket_.open(boost::asio::ip::tcp::v4(), error);
    if (!error) socket_.set_option(boost::asio::socket_base::reuse_address(true), error);
    if (!error) socket_.bind({boost::asio::ip::address_v4::any(), 0}, error);
    if (!error) number_ = socket_.local_endpoint(error).port();
    if (error) ADD_FAILURE() << "no port could be held: " << error.message();
  }
  std::uint16_t number() const { return number_; }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  std::uint16_t number_ = 0;
};

// Stops a server as stop_host does and waits, within stop_patience, for
// the sign the server itself gives that it let go of its port and every
// connection: its last worker has left.
inline bool stop_and_wait_patiently(const HostHandle& host) {
  host.stop->store(true);
  return host.workers->wait_until_none(stop_patience);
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
    EXPECT_TRUE(stop_and_wait_patiently(handle_));
  }

  std::uint16_t port() const { return handle_.port; }
  const HostHandle& handle() const { return handle_; }

 private:
  HostHandle handle_;
};

}  // namespace veldmark::net_testing
