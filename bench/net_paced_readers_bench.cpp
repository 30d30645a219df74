// Readers of views of their own of the largest loadable game that read
// their replies at a phone's pace, or never read them and shut their
// writing side: the resident memory above the server idle, plus what the
// server's sockets hold in the system, 3 s after they asked, at its height,
// and 10 s after they leave; and the player's get_state meanwhile, read at
// full speed and at a phone's pace with a pause; each beside its goal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>

#include "largest_replies.h"
#include "loopback_server.h"
#include "net_figures.h"
#include "net_player.h"
#include "paced_reader.h"
#include "process_resources.h"

namespace veldmark::bench::net {

namespace {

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
