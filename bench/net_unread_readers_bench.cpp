// Readers that pipeline requests and never read the replies: the resident
// memory while 64 connections do so on either largest game, beside the
// server idle, and 256 or 1,000 of them, of one view or of views of their
// own, with small requests or requests of 1 MiB, at their height and 10 s
// after they leave; each with a player's get_state meanwhile, and each
// figure beside its goal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

#include "largest_replies.h"
#include "loopback_server.h"
#include "net/remote_server.h"
#include "net_figures.h"
#include "net_player.h"
#include "process_resources.h"

namespace veldmark::bench::net {

namespace {

// The resident memory while 64 connections each send 16 requests for
// `request` at once and never read a reply, at its height over two seconds
// and until a player of another address has his get_state, beside the same
// process with the server idle just before; and how long the player waited.
// The process hands back what earlier figures freed before the idle one is
// taken, so that the attack cannot hide in memory they left resident.
void unread_replies_memory(benchmark::State& state, const veldmark::GameState& game, const std::string& request) {
  std::string pipelined;
  for (int i = 0; i < 16; ++i) {
    pipelined += "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(request.size()) +
                 "\r\n\r\n" + request;
  }
  double idle = 0;
  double attacked = 0;
  std::optional<double> waited;
  for (auto _ : state) {
    BenchServer server(game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    malloc_trim(0);
    idle = resident_bytes();
    attacked = idle;
    asio::io_context io;
    std::vector<tcp::socket> readers;
    for (int i = 0; i < connections; ++i) {
      beast::error_code error;
      tcp::socket& reader = readers.emplace_back(io);
      reader.connect(server.endpoint(), error);
      if (!error) asio::write(reader, asio::buffer(pipelined), error);
      if (error) return state.SkipWithError("a connection could not send its requests");
    }
    waited = player_wait_ms_sampling(server.endpoint(), [&] { attacked = std::max(attacked, resident_bytes()); });
    if (!waited) return state.SkipWithError("the player was not answered");
  }
  state.counters["player_ms"] = *waited;
  count_resident(state, attacked, idle);
}

// A reader's pipelined requests, as buffers over texts of its own and the
// padding that every reader shares, so that the readers' own process holds
// no copy of it per request.
struct ReaderRequests {
  std::vector<std::string> texts;
  std::vector<asio::const_buffer> buffers;
};

// The requests a reader pipelines: get_state alone, or set_tactics of its
// own before each; padded, two rounds fill what the system takes in of a
// connection that is not read, and eight otherwise.
ReaderRequests reader_requests(int reader, const ReadersShape& shape, std::uint64_t team_id,
                               const std::string& padding) {
  const int rounds = shape.padded ? 2 : 8;
  ReaderRequests requests;
  // Every text is in place before any buffer points into it.
  requests.texts.reserve(static_cast<std::size_t>(rounds) * 4);
  std::vector<std::pair<std::size_t, bool>> pieces;
  const auto piece = [&](std::string text, bool then_padding) {
    requests.texts.push_back(std::move(text));
    pieces.emplace_back(requests.texts.size() - 1, then_padding);
  };
  const std::string get_state = rpc_body("get_state", "{}");
  for (int i = 0; i < rounds; ++i) {
    if (shape.changing_view) {
      const std::string args = tactics_args(team_id, (reader * rounds + i) % 101);
      if (shape.padded) {
        const std::string before = R"({"command":"set_tactics","args":)" + args + R"(,"padding":")";
        const std::string after = R"("}})";
        piece(rpc_head(before.size() + padding.size() + after.size()) + before, true);
        piece(after, false);
      } else {
        const std::string body = rpc_body("set_tactics", args + "}");
        piece(rpc_head(body.size()) + body, false);
      }
    }
    piece(rpc_head(get_state.size()) + get_state, false);
  }
  for (const auto& [text, then_padding] : pieces) {
    requests.buffers.push_back(asio::buffer(requests.texts[text]));
    if (then_padding) requests.buffers.push_back(asio::buffer(padding));
  }
  return requests;
}

}  // namespace

// On a new game with every kept text and line-up at its bound, 64 unread
// readers of get_state.
void unread_game_views(benchmark::State& state) {
  const auto& game = largest_made();
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  const LargestReply& reply = largest_reply(*veldmark::find_command("get_state"), *game);
  unread_replies_memory(state, *game, reply.request);
  state.counters["reply_kib"] = static_cast<double>(reply.bytes) / 1024.0;
}

// On the largest loadable game, 64 unread readers of one command, each
// asking for the call with the largest reply.
void unread_loaded_replies(benchmark::State& state, const veldmark::CommandEntry* entry) {
  const auto& game = largest_loadable().game;
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  unread_replies_memory(state, *game, largest_reply(*entry, *game).request);
}

constexpr double readers_memory_goal_mib = 256;
constexpr double readers_player_goal_ms = 1000;
constexpr double readers_gone_goal_mib = 64;
// How long after the readers leave their memory must have gone back.
constexpr auto readers_gone_for = std::chrono::seconds(10);
// Long enough for the server to answer every reader's first requests, one
// view at a time under the game lock, so that the height is reached.
constexpr auto readers_sampled_for = std::chrono::seconds(10);

// Readers from 127.0.4.1 on, that pipeline their requests and never read,
// on the largest loadable game: the resident memory above the server idle
// plus what the server's sockets hold in the system, at its height over ten
// seconds and until a player of another address has his get_state, and 10 s
// after the readers have gone, each beside its goal; and how long the player
// waited, beside his.
void many_readers(benchmark::State& state, ReadersShape shape) {
  const auto& game = largest_loadable().game;
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  raise_descriptor_limit();
  // A body just under the cap, with room for the command around the padding.
  const std::string padding(shape.padded ? veldmark::max_body_bytes - 512 : 0, 'x');
  double idle = 0;
  double height = 0;
  double gone = 0;
  double sockets_at_height = 0;
  std::optional<double> waited;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    if (shape.changing_view &&
        !player_call_ms(server.endpoint(), rpc_body("set_tactics", tactics_args(game->player_team_u16, 1) + "}"))) {
      return state.SkipWithError("the readers' set_tactics failed");
    }
    malloc_trim(0);
    idle = resident_bytes();
    height = 0;
    {
      asio::io_context io;
      std::vector<tcp::socket> connected;
      std::vector<ReaderRequests> requests;
      connected.reserve(static_cast<std::size_t>(shape.readers));
      requests.reserve(static_cast<std::size_t>(shape.readers));
      const int per_address = (shape.readers + shape.addresses - 1) / shape.addresses;
      for (int reader = 0; reader < shape.readers; ++reader) {
        beast::error_code error;
        tcp::socket& socket = connected.emplace_back(io);
        socket.open(tcp::v4(), error);
        const asio::ip::address_v4 source(0x7f000401u + static_cast<std::uint32_t>(reader / per_address));
        if (!error) socket.bind({source, 0}, error);
        if (!error) socket.connect(server.endpoint(), error);
        if (error) return state.SkipWithError("a reader could not connect");
        // The server may refuse or drop a reader before it has sent all;
        // that is for it to decide.
        requests.push_back(reader_requests(reader, shape, game->player_team_u16, padding));
        asio::async_write(socket, requests.back().buffers, [](beast::error_code, std::size_t) {});
      }
      auto writing = asio::make_work_guard(io);
      std::thread writer([&] { io.run(); });
      waited = player_wait_ms_sampling(server.endpoint(), [&] {
        const double sockets = server_socket_bytes(server.endpoint().port());
        const double held = resident_bytes() - idle + sockets;
        if (held > height) {
          height = held;
          sockets_at_height = sockets;
        }
      }, readers_sampled_for);
      io.stop();
      writer.join();
    }
    if (!waited) return state.SkipWithError("the player was not answered");
    std::this_thread::sleep_for(readers_gone_for);
    gone = resident_bytes() - idle + server_socket_bytes(server.endpoint().port());
  }
  state.counters["held_mib"] = height / mib;
  state.counters["sockets_at_height_mib"] = sockets_at_height / mib;
  state.counters["goal_held_mib"] = readers_memory_goal_mib;
  state.counters["gone_10s_mib"] = gone / mib;
  state.counters["goal_gone_mib"] = readers_gone_goal_mib;
  state.counters["player_ms"] = *waited;
  state.counters["goal_player_ms"] = readers_player_goal_ms;
}

}  // namespace veldmark::bench::net
