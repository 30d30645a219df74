// Crowds of connections that hold the server's places or its descriptors:
// the heap held with 1,000 idle connections open beside 256, the most it
// keeps, and a new client's first answer beside each crowd, against the
// server idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "late_game.h"
#include "loopback_server.h"
#include "net_figures.h"
#include "process_resources.h"
#include "support/descriptor_limit.h"

namespace veldmark::bench::net {

namespace {

// Bytes of heap in use in this process.
double heap_in_use() { return static_cast<double>(mallinfo2().uordblks); }

// Loopback addresses for the idle sockets, 64 from each, the most one
// address may hold: Linux answers the whole of 127/8 on loopback.
asio::ip::address_v4 idle_source(std::size_t socket) {
  return asio::ip::address_v4(0x7f000200u + 1u + static_cast<std::uint32_t>(socket / 64));
}

struct CrowdShape {
  // From 127.0.3.1 on, `each` from every address; idle sockets all come from
  // 127.0.0.1, the new client's own address.
  int addresses;
  int each;
  std::string opening;
  // A slow reader's receive window and segments are as small as the system
  // allows, so that the server's first reply fills what lies between them.
  bool slow_reader;
  // Whether the crowd connects once the server may open only
  // `descriptors_left_to_server` more descriptors, so that it runs out of
  // them before its places run out, and the rest of the crowd waits in the
  // listening socket's queue ahead of the new client.
  bool scarce_descriptors;
};

// Fewer than the server's 256 places.
constexpr int descriptors_left_to_server = 200;

CrowdShape shape_of(Crowd crowd) {
  const std::string get_state = R"({"command":"get_state"})";
  const std::string trickling_body = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n{";
  switch (crowd) {
    case Crowd::none:
      return {0, 0, "", false, false};
    case Crowd::idle_sockets:
      return {1, 1000, "", false, false};
    case Crowd::idle_beyond_descriptors:
      return {40, 25, "", false, true};
    case Crowd::trickling_bodies:
      return {4, 64, trickling_body, false, false};
    case Crowd::trickling_from_one_address:
      return {1, 256, trickling_body, false, false};
    case Crowd::slow_readers: {
      std::string pipelined;
      for (int i = 0; i < 4; ++i) {
        pipelined += "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(get_state.size()) +
                     "\r\n\r\n" + get_state;
      }
      return {16, 16, pipelined, true, false};
    }
  }
  return {};
}

// A crowd's sockets, and the lowered limit on descriptors that it leaves the
// server while it stands.
struct PlacedCrowd {
  std::vector<tcp::socket> sockets;
  std::optional<veldmark::testing_support::DescriptorLimit> scarce;
};

// Opens and binds the crowd's sockets, then connects them and sends each
// its opening; a slow reader is in place once the server has answered it or
// dropped it, so that nothing the crowd asked of the game still waits.
// False when the crowd could not be set up.
bool place_crowd(Crowd crowd, tcp::endpoint server, asio::io_context& io, PlacedCrowd& placed) {
  const CrowdShape shape = shape_of(crowd);
  for (int address = 0; address < shape.addresses; ++address) {
    const asio::ip::address_v4 source(crowd == Crowd::idle_sockets ? 0x7f000001u
                                                                   : 0x7f000301u + static_cast<std::uint32_t>(address));
    for (int i = 0; i < shape.each; ++i) {
      beast::error_code error;
      tcp::socket& socket = placed.sockets.emplace_back(io);
      socket.open(tcp::v4(), error);
      if (!error && shape.slow_reader) socket.set_option(asio::socket_base::receive_buffer_size(1), error);
      constexpr int smallest_segment = 536;
      if (!error && shape.slow_reader &&
          setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_MAXSEG, &smallest_segment, sizeof smallest_segment) != 0) {
        return false;
      }
      if (!error) socket.bind({source, 0}, error);
      if (error) return false;
    }
  }
  if (shape.scarce_descriptors && !placed.sockets.empty()) {
    // New descriptors take the lowest free number, and every number below it is in use.
    const int lowest_free = fcntl(placed.sockets.front().native_handle(), F_DUPFD, 0);
    if (lowest_free < 0) return false;
    close(lowest_free);
    if (!placed.scarce.emplace(static_cast<rlim_t>(lowest_free + descriptors_left_to_server)).applied()) return false;
  }
  for (tcp::socket& socket : placed.sockets) {
    beast::error_code error;
    socket.connect(server, error);
    if (error) return false;
    // One the server refused may fail to take its opening; that is for the server to decide.
    if (!shape.opening.empty()) asio::write(socket, asio::buffer(shape.opening), error);
  }
  if (!shape.slow_reader) return true;
  for (tcp::socket& socket : placed.sockets) {
    pollfd answered{socket.native_handle(), POLLIN, 0};
    if (poll(&answered, 1, 60'000) != 1) return false;
  }
  return true;
}

}  // namespace

// The heap held once the argument's count of sockets have connected and
// stay silent. Both ends live in this process; the server keeps at most 256
// and closes the oldest idle ones to make room for the rest.
void idle_connections_memory(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const auto count = static_cast<std::size_t>(state.range(0));
  raise_descriptor_limit();
  double held = 0;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    const double before = heap_in_use();
    asio::io_context io;
    std::vector<tcp::socket> idle;
    for (std::size_t i = 0; i < count; ++i) {
      beast::error_code error;
      tcp::socket& socket = idle.emplace_back(io);
      socket.open(tcp::v4(), error);
      if (!error) socket.bind({idle_source(i), 0}, error);
      if (!error) socket.connect(server.endpoint(), error);
      if (error) return state.SkipWithError("a socket could not connect");
    }
    // The server answers a new client once it has taken in every socket before it.
    beast::tcp_stream client(io);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    beast::error_code error;
    client.connect(server.endpoint(), error);
    if (!error) http::write(client, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"), error);
    if (!error) http::read(client, buffer, response, error);
    if (error || response.result() != http::status::ok) return state.SkipWithError("the new client was not answered");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held = heap_in_use() - before;
  }
  state.counters["held_kib"] = held / 1024;
  state.counters["connections"] = static_cast<double>(count);
}

// The time a new client takes to be answered: from its connect to the last
// byte of the late game's view, while a crowd holds the server's places or
// its descriptors, beside the same request to the server idle. A fresh
// server and crowd for each timing, so that every client finds the server
// full.
void first_answer(benchmark::State& state, Crowd crowd) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  raise_descriptor_limit();
  const auto request = loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})");
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    asio::io_context io;
    // Opened before the crowd, which may leave no descriptor for it.
    beast::tcp_stream client(io);
    beast::error_code error;
    client.socket().open(tcp::v4(), error);
    if (error) return state.SkipWithError("the new client's socket could not be opened");
    // Gone, and the server's descriptors with it, before the server stops.
    PlacedCrowd placed;
    if (!place_crowd(crowd, server.endpoint(), io, placed)) return state.SkipWithError("the crowd was not in place");
    const auto asked = Clock::now();
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    client.connect(server.endpoint(), error);
    if (!error) http::write(client, request, error);
    if (!error) http::read(client, buffer, response, error);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
    if (error || response.result() != http::status::ok) return state.SkipWithError("the new client was not answered");
  }
}

}  // namespace veldmark::bench::net
