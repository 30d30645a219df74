// Connections that keep coming back or never finish their request: the
// resident memory while one sends a chunk extension that never ends, beside
// the server idle; six addresses that flood the saves folder with
// short-lived calls for 20 s; 64 connections that send calls whose 1 MiB of
// arguments parse to many times that, at their height and 10 s after they
// leave; and a player's get_state, read at full speed and at a phone's pace,
// while 140 or 1,000 connections announce bodies of 1 MiB and send nothing
// more, with the memory it costs; each beside its goal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>

#include "flood_connection.h"
#include "largest_replies.h"
#include "late_game.h"
#include "loopback_server.h"
#include "net/remote_server.h"
#include "net_figures.h"
#include "net_player.h"
#include "process_resources.h"
#include "shell/save_file.h"
#include "temp_folder.h"

namespace veldmark::bench::net {

namespace {

constexpr int flood_addresses = 6;
// Enough at once from each address to fill its share of the server's places.
constexpr int flood_connections_per_address = 64;
constexpr auto flood_time = std::chrono::seconds(20);
// What the flood may add to the server's memory, during and after it, and
// how soon after it the player's save is answered.
constexpr double flood_memory_goal_mib = 64;
constexpr double flood_player_goal_ms = 2000;

// Floods the server from `connections` new connections, the i-th from
// `source_of(i)`, each sending `request` again as soon as an answer comes, for
// flood_time: the resident memory at the flood's height, from `idle` up.
double flood_height(tcp::endpoint server, const std::string& request, int connections,
                    const std::function<asio::ip::address_v4(int)>& source_of, FloodConnection::Tally& tally,
                    double idle) {
  double height = idle;
  asio::io_context io;
  std::vector<std::shared_ptr<FloodConnection>> flood;
  for (int i = 0; i < connections; ++i) {
    flood.push_back(std::make_shared<FloodConnection>(io, source_of(i), server, request, tally));
    flood.back()->start();
  }
  std::thread client([&] { io.run(); });
  const auto until = Clock::now() + flood_time;
  while (Clock::now() < until) {
    height = std::max(height, resident_bytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  tally.over = true;
  io.stop();
  client.join();
  return height;
}

// The most this process has held resident since it was last told to start
// afresh, in bytes.
double peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) * 1024;
  }
  return 0;
}

// Starts the peak afresh from what the process holds now.
void restart_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

// The resident memory while one connection sends a chunked body whose first
// chunk extension never ends, as long as the server takes it in (64 MiB at
// most), beside the same process with the server idle just before.
void endless_extension_memory(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const std::string endless(64 * 1024, 'x');
  double idle = 0;
  double attacked = 0;
  std::size_t sent = 0;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    idle = resident_bytes();
    attacked = idle;
    asio::io_context io;
    tcp::socket attacker(io);
    beast::error_code error;
    attacker.connect(server.endpoint(), error);
    if (!error) {
      asio::write(attacker,
                  asio::buffer(std::string_view(
                      "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n1;")),
                  error);
    }
    for (sent = 0; !error && sent < 64 * 1024 * 1024;) {
      sent += asio::write(attacker, asio::buffer(endless), error);
      attacked = std::max(attacked, resident_bytes());
    }
  }
  state.counters["sent_mib"] = static_cast<double>(sent) / mib;
  count_resident(state, attacked, idle);
}

// From 127.0.0.2 to 127.0.0.7, new connections that each send `request` for
// 20 s: the resident memory above the server idle at the flood's height and
// once it has gone and the player has saved, and how long the player's
// save_game takes once it has gone, each beside its goal.
void saves_folder_flood(benchmark::State& state, std::string request_body, bool refused_file) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  raise_descriptor_limit();
  const veldmark::bench::TempFolder folder("veldmark-net-bench");
  if (refused_file) {
    // As large as a save may be, and no save at all.
    std::ofstream(folder.path() / "refused.vmsave", std::ios::binary)
        << std::string(veldmark::save_file_limit - 1, ' ') << 'x';
  }
  const std::string request = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(request_body.size()) + "\r\n\r\n" + request_body;
  double idle = 0;
  double height = 0;
  double after = 0;
  std::optional<double> player_ms;
  FloodConnection::Tally tally;
  for (auto _ : state) {
    BenchServer server(*game, folder.path());
    if (!server.running()) return state.SkipWithError("the server did not start");
    if (!player_call_ms(server.endpoint(), request_body) && !refused_file) {
      return state.SkipWithError("the flood's own call failed on the idle server");
    }
    malloc_trim(0);
    idle = resident_bytes();
    const auto address_of = [](int i) {
      return asio::ip::address_v4(0x7f000002u + static_cast<std::uint32_t>(i / flood_connections_per_address));
    };
    height = flood_height(server.endpoint(), request, flood_addresses * flood_connections_per_address, address_of,
                          tally, idle);
    player_ms = player_call_ms(server.endpoint(), rpc_body("save_game", R"({"slot":"player"})"));
    if (!player_ms) return state.SkipWithError("the player's save_game failed after the flood");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    after = resident_bytes();
    height = std::max(height, after);
  }
  if (tally.sent == 0) return state.SkipWithError("the flood sent no request");
  state.counters["requests"] = static_cast<double>(tally.sent);
  state.counters["refused"] = static_cast<double>(tally.refused);
  state.counters["during_above_idle_mib"] = (height - idle) / mib;
  state.counters["after_above_idle_mib"] = (after - idle) / mib;
  state.counters["goal_above_idle_mib"] = flood_memory_goal_mib;
  state.counters["player_save_ms"] = *player_ms;
  state.counters["goal_player_save_ms"] = flood_player_goal_ms;
}

constexpr int small_values_connections = 64;
constexpr double small_values_held_goal_mib = 256;
constexpr double small_values_gone_goal_mib = 64;
constexpr auto small_values_gone_after = std::chrono::seconds(10);
// How often the player saves and lists his saves after the flood, where he does.
constexpr auto player_reads_every = std::chrono::milliseconds(1'500);

// From 127.0.0.20 to 127.0.0.23, 64 connections that each send get_state
// with an argument no command reads, 1 MiB of `{}`, and send it again on a
// new connection as soon as an answer comes, for 20 s, on the late game: the
// resident memory above the server idle at the flood's height and 10 s after
// it has gone, each beside its goal. With `player_reads`, the player saves
// and lists his saves every 1.5 s for those 10 s, each of which reads
// outside input again.
void small_values_flood(benchmark::State& state, bool player_reads) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::bench::TempFolder folder("veldmark-net-bench");
  std::string body = R"({"command":"get_state","args":{"unused":[)";
  while (body.size() + 5 < veldmark::max_body_bytes) body += "{},";
  body += "{}]}}";
  const std::string request = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  double idle = 0;
  double height = 0;
  double gone = 0;
  FloodConnection::Tally tally;
  for (auto _ : state) {
    BenchServer server(*game, folder.path());
    if (!server.running()) return state.SkipWithError("the server did not start");
    malloc_trim(0);
    idle = resident_bytes();
    height = flood_height(
        server.endpoint(), request, small_values_connections,
        [](int i) { return asio::ip::address_v4(0x7f000014u + static_cast<std::uint32_t>(i % 4)); }, tally, idle);
    const auto until = Clock::now() + small_values_gone_after;
    while (player_reads && Clock::now() + player_reads_every < until) {
      if (!player_call_ms(server.endpoint(), rpc_body("save_game", R"({"slot":"player"})")) ||
          !player_call_ms(server.endpoint(), rpc_body("list_saves", "{}"))) {
        return state.SkipWithError("the player's save or listing failed");
      }
      std::this_thread::sleep_for(player_reads_every);
    }
    std::this_thread::sleep_until(until);
    gone = resident_bytes();
  }
  if (tally.sent == 0) return state.SkipWithError("the flood sent no request");
  state.counters["requests"] = static_cast<double>(tally.sent);
  state.counters["held_mib"] = (height - idle) / mib;
  state.counters["goal_held_mib"] = small_values_held_goal_mib;
  state.counters["gone_10s_mib"] = (gone - idle) / mib;
  state.counters["goal_gone_mib"] = small_values_gone_goal_mib;
}

constexpr double holders_memory_goal_mib = 256;
constexpr double holders_player_goal_ms = 1000;
// However soon the player is answered or refused, the holders stay this
// long, so that what they cost the server is measured over a while.
constexpr auto holders_stay_for = std::chrono::seconds(10);
// A phone on a weak link.
constexpr std::size_t phone_bytes_per_second = 50'000;

// Connections from 127.0.0.10 to 127.0.0.13 that each send a request head
// announcing a body of 1 MiB and nothing more, and connect again as soon as
// the server closes them, the argument's count at once, on the largest
// loadable game: whether a player of another address has the whole of
// get_state within 1 s when he reads at full speed, and whole when he reads
// at a phone's pace, and the most the process held resident meanwhile above
// the server idle, each beside its goal.
void announced_bodies(benchmark::State& state) {
  const auto& game = largest_loadable().game;
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  raise_descriptor_limit();
  const auto holders = static_cast<std::size_t>(state.range(0));
  constexpr int holder_addresses = 4;
  const std::string head = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                           std::to_string(veldmark::max_body_bytes) + "\r\n\r\n";
  double idle = 0;
  double peak = 0;
  std::optional<double> full_speed_ms;
  std::optional<double> phone_s;
  FloodConnection::Tally tally;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    if (!player_wait_ms(server.endpoint())) return state.SkipWithError("the idle server did not answer the player");
    malloc_trim(0);
    idle = resident_bytes();
    restart_peak_resident();
    {
      asio::io_context io;
      std::vector<std::shared_ptr<FloodConnection>> holding;
      for (std::size_t i = 0; i < holders; ++i) {
        const asio::ip::address_v4 source(0x7f00000au + static_cast<std::uint32_t>(i % holder_addresses));
        holding.push_back(std::make_shared<FloodConnection>(io, source, server.endpoint(), head, tally));
        holding.back()->start();
      }
      std::thread client([&] { io.run(); });
      const auto started = Clock::now();
      const auto give_up = started + std::chrono::seconds(30);
      while (tally.sent < holders && Clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      full_speed_ms = player_wait_ms(server.endpoint());
      phone_s = player_read_slowly_s(server.endpoint(), {.bytes_per_second = phone_bytes_per_second});
      std::this_thread::sleep_until(started + holders_stay_for);
      tally.over = true;
      io.stop();
      client.join();
    }
    peak = peak_resident_bytes() - idle;
  }
  state.counters["holders"] = static_cast<double>(holders);
  state.counters["heads_sent"] = static_cast<double>(tally.sent);
  state.counters["player_ms"] = full_speed_ms.value_or(-1);
  state.counters["goal_player_ms"] = holders_player_goal_ms;
  state.counters["phone_whole"] = phone_s ? 1 : 0;
  state.counters["phone_s"] = phone_s.value_or(-1);
  state.counters["held_mib"] = peak / mib;
  state.counters["goal_held_mib"] = holders_memory_goal_mib;
}

}  // namespace veldmark::bench::net
