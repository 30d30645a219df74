// Places at the connection cap: addresses that each hold an idle connection
// and open it again as soon as the server closes it, while the player, who
// connected before all of them, asks for the largest loadable game on his
// connection, read at full speed and at a phone's pace: whether each reply
// came whole, and how much of it came, beside the goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "flood_connection.h"
#include "largest_replies.h"
#include "loopback_server.h"
#include "net_figures.h"
#include "net_player.h"
#include "process_resources.h"

namespace veldmark::bench::net {

namespace {

constexpr int full_speed_rounds = 5;
constexpr int phone_rounds = 3;
constexpr Pace full_speed{};
constexpr Pace phone{.bytes_per_second = 50'000};
// How long the addresses may take to hold their connections before the
// player asks.
constexpr auto filling_patience = std::chrono::seconds(30);

}  // namespace

void places_beside_player(benchmark::State& state) {
  const auto& game = largest_loadable().game;
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  raise_descriptor_limit();
  const auto addresses = static_cast<std::size_t>(state.range(0));
  std::vector<PlayerReply> rounds;
  std::size_t idle_reply_bytes = 0;
  std::size_t connected_again = 0;
  FloodConnection::Tally tally;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    asio::io_context player_io;
    tcp::socket player(player_io);
    if (!connect_player(player, server.endpoint())) return state.SkipWithError("the player could not connect");
    const PlayerReply idle_reply = player_get_state(player, full_speed);
    if (!idle_reply.whole) return state.SkipWithError("the idle server did not answer the player");
    idle_reply_bytes = idle_reply.bytes;
    asio::io_context io;
    const std::string nothing_to_send;
    std::vector<std::shared_ptr<FloodConnection>> holding;
    for (std::size_t i = 0; i < addresses; ++i) {
      const asio::ip::address_v4 source(0x7f000501u + static_cast<std::uint32_t>(i));
      holding.push_back(std::make_shared<FloodConnection>(io, source, server.endpoint(), nothing_to_send, tally));
      holding.back()->start();
    }
    std::thread client([&] { io.run(); });
    const auto give_up = Clock::now() + filling_patience;
    while (tally.sent < addresses && Clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rounds.clear();
    for (int round = 0; round < full_speed_rounds + phone_rounds && tally.sent >= addresses; ++round) {
      const Pace& pace = round < full_speed_rounds ? full_speed : phone;
      PlayerReply reply = player_get_state(player, pace);
      // A connection closed while idle, before any of the reply came, gave
      // its place to a newcomer as it may; the player asks again on a new
      // one, as a browser does.
      if (!reply.whole && reply.bytes == 0) {
        ++connected_again;
        player = tcp::socket(player_io);
        if (!connect_player(player, server.endpoint())) return state.SkipWithError("the player could not connect");
        reply = player_get_state(player, pace);
      }
      rounds.push_back(reply);
    }
    tally.over = true;
    io.stop();
    client.join();
  }
  if (tally.sent < addresses) return state.SkipWithError("the addresses did not hold their connections");
  std::size_t whole = 0;
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    const std::string name = "round_" + std::to_string(round + 1);
    state.counters[name + "_whole"] = rounds[round].whole ? 1 : 0;
    state.counters[name + "_kib"] = static_cast<double>(rounds[round].bytes) / 1024.0;
    whole += rounds[round].whole ? 1 : 0;
  }
  state.counters["full_speed_rounds"] = full_speed_rounds;
  state.counters["reply_kib"] = static_cast<double>(idle_reply_bytes) / 1024.0;
  state.counters["whole_rounds"] = static_cast<double>(whole);
  state.counters["goal_whole_rounds"] = full_speed_rounds + phone_rounds;
  state.counters["connected_again"] = static_cast<double>(connected_again);
  state.counters["connections_held"] = static_cast<double>(tally.sent);
}

}  // namespace veldmark::bench::net
