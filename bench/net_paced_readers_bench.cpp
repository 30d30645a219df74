// Readers of views of their own of the largest loadable game that read
// their replies at a phone's pace, or never read them and shut their
// writing side: the resident memory above the server idle, plus what the
// server's sockets hold in the system, 3 s after they asked, at its height,
// and 10 s after they leave; and the player's get_state meanwhile, read at
// full speed and at a phone's pace with a pause; each beside its goal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

#include "largest_replies.h"
#include "loopback_server.h"
#include "net_figures.h"
#include "net_player.h"
#include "process_resources.h"

namespace veldmark::bench::net {

namespace {

// One reader: it connects from its address through a receive buffer of
// 16 KiB, so that what it has not read stays with the server, sends its
// set_tactics, and reads the reply at its pace, a tenth of a second's worth
// each 100 ms; at no pace, it shuts its writing side instead and never reads.
class PacedReader : public std::enable_shared_from_this<PacedReader> {
 public:
  struct Tally {
    std::atomic<std::size_t> sent{0};
    // Readers whose reply began, with "200 OK" or with another status.
    std::atomic<std::size_t> answered{0};
    std::atomic<std::size_t> refused{0};
  };

  PacedReader(asio::io_context& io, std::string request, std::size_t bytes_per_second, Tally& tally)
      : socket_(io),
        pace_(io),
        request_(std::move(request)),
        chunk_(std::max<std::size_t>(bytes_per_second / 10, 1)),
        reads_(bytes_per_second > 0),
        tally_(tally) {}

  void start(asio::ip::address_v4 source, tcp::endpoint server) {
    beast::error_code error;
    socket_.open(tcp::v4(), error);
    if (!error) socket_.set_option(asio::socket_base::receive_buffer_size(16 * 1024), error);
    if (!error) socket_.bind({source, 0}, error);
    if (error) return;
    // The server may keep a client past its cap waiting in the system's
    // queue, so no reader waits for its connect before the next asks.
    socket_.async_connect(server, [self = shared_from_this()](beast::error_code connected) {
      if (connected) return;
      asio::async_write(self->socket_, asio::buffer(self->request_), [self](beast::error_code sent, std::size_t) {
        if (sent) return;
        ++self->tally_.sent;
        if (self->reads_) return self->read();
        beast::error_code ignored;
        self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
      });
    });
  }

 private:
  void read() {
    const auto paced = Clock::now() + std::chrono::milliseconds(100);
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(chunk_), [self, paced](beast::error_code error, std::size_t bytes) {
      self->take_status(bytes);
      if (error) return;
      self->pace_.expires_at(paced);
      self->pace_.async_wait([self](beast::error_code waited) {
        if (!waited) self->read();
      });
    });
  }

  // Counts the reply by its status line once its first bytes are in.
  void take_status(std::size_t bytes) {
    constexpr std::string_view ok = "HTTP/1.1 200";
    if (status_.size() >= ok.size()) return;
    status_.append(chunk_.data(), std::min(bytes, ok.size() - status_.size()));
    if (status_.size() == ok.size()) ++(status_ == ok ? tally_.answered : tally_.refused);
  }

  tcp::socket socket_;
  asio::steady_timer pace_;
  std::string request_;
  std::vector<char> chunk_;
  bool reads_;
  std::string status_;
  Tally& tally_;
};

constexpr double held_goal_mib = 256;
constexpr double gone_goal_mib = 64;
constexpr double player_goal_ms = 1000;
constexpr auto first_look_after = std::chrono::seconds(3);
constexpr auto gone_for = std::chrono::seconds(10);
// However soon the player is done, the readers stay this long, so that the
// height of what they cost is reached.
constexpr auto readers_stay_for = std::chrono::seconds(10);
// A phone on a weak link whose link drops for a while in the middle of the
// reply.
constexpr Pace phone_with_a_pause{
    .bytes_per_second = 50'000, .pause_after_bytes = 300'000, .pause = std::chrono::seconds(3)};

struct PlayerCalls {
  std::optional<double> full_speed_ms;
  std::optional<double> phone_s;
};

}  // namespace

void paced_readers(benchmark::State& state, PacedReaders shape) {
  const auto& game = largest_loadable().game;
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  raise_descriptor_limit();
  double idle = 0;
  double first_look = 0;
  double height = 0;
  double sockets_at_height = 0;
  double gone = 0;
  PlayerCalls player;
  PacedReader::Tally tally;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    if (!player_call_ms(server.endpoint(), rpc_body("set_tactics", tactics_args(game->player_team_u16, 1) + "}"))) {
      return state.SkipWithError("the readers' set_tactics failed");
    }
    malloc_trim(0);
    idle = resident_bytes();
    height = 0;
    {
      asio::io_context io;
      std::vector<std::shared_ptr<PacedReader>> readers;
      const int per_address = (shape.readers + shape.addresses - 1) / shape.addresses;
      for (int reader = 0; reader < shape.readers; ++reader) {
        const std::string body = rpc_body("set_tactics", tactics_args(game->player_team_u16, reader % 101) + "}");
        readers.push_back(
            std::make_shared<PacedReader>(io, rpc_head(body.size()) + body, shape.bytes_per_second, tally));
        const asio::ip::address_v4 source(0x7f000401u + static_cast<std::uint32_t>(reader / per_address));
        readers.back()->start(source, server.endpoint());
      }
      std::thread reading([&] { io.run(); });
      const auto asked = Clock::now();
      bool looked = false;
      player = sampling_while(
          [&] {
            return PlayerCalls{player_wait_ms(server.endpoint()),
                               player_read_slowly_s(server.endpoint(), phone_with_a_pause)};
          },
          [&] {
            const double sockets = server_socket_bytes(server.endpoint().port());
            const double now_held = resident_bytes() - idle + sockets;
            if (now_held > height) {
              height = now_held;
              sockets_at_height = sockets;
            }
            if (!looked && Clock::now() >= asked + first_look_after) {
              first_look = now_held;
              looked = true;
            }
          },
          readers_stay_for);
      io.stop();
      reading.join();
    }
    std::this_thread::sleep_for(gone_for);
    gone = resident_bytes() - idle + server_socket_bytes(server.endpoint().port());
  }
  if (tally.sent == 0) return state.SkipWithError("no reader could ask");
  state.counters["readers_sent"] = static_cast<double>(tally.sent);
  state.counters["readers_answered"] = static_cast<double>(tally.answered);
  state.counters["readers_refused"] = static_cast<double>(tally.refused);
  state.counters["held_3s_mib"] = first_look / mib;
  state.counters["held_mib"] = height / mib;
  state.counters["sockets_at_height_mib"] = sockets_at_height / mib;
  state.counters["goal_held_mib"] = held_goal_mib;
  state.counters["gone_10s_mib"] = gone / mib;
  state.counters["goal_gone_mib"] = gone_goal_mib;
  state.counters["player_ms"] = player.full_speed_ms.value_or(-1);
  state.counters["goal_player_ms"] = player_goal_ms;
  state.counters["phone_whole"] = player.phone_s ? 1 : 0;
  state.counters["phone_s"] = player.phone_s.value_or(-1);
}

}  // namespace veldmark::bench::net
