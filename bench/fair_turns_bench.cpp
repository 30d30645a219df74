// The player's share of a server that a flood keeps busy: each flooding
// address keeps its connections alive, sending the next call on each as soon
// as an answer comes (a plain save_game, a list_saves, or a load_game of a
// 32 MiB file that is refused once read), while a player at another address
// saves, lists and loads now and then, and the desktop window does the same
// through its dispatcher. Printed: the player's refusals, his slowest answer
// and the window's slowest, each beside its goal, and the player's beside
// the same case on the tree before the lines remembered an address past its
// calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "json/reader.h"
#include "late_game.h"
#include "net/remote_server.h"
#include "save/save_loader.h"
#include "temp_folder.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr auto played_time = std::chrono::seconds(5);
// How long the player and the window wait between their calls: they ask now
// and then, as a person clicks.
constexpr auto pause_between_calls = std::chrono::milliseconds(100);
// How long the flood may take to fill the server before the player comes.
constexpr auto filling_patience = std::chrono::seconds(30);
constexpr double player_refusals_goal = 0;
constexpr double player_worst_goal_ms = 2000;
constexpr double window_worst_goal_ms = 500;

http::request<http::string_body> rpc_request(std::string body) {
  http::request<http::string_body> request{http::verb::post, "/rpc", 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  request.body() = std::move(body);
  request.prepare_payload();
  return request;
}

std::string rpc_body(std::string_view command, std::string_view args = "{}") {
  return R"({"command":")" + std::string(command) + R"(","args":)" + std::string(args) + "}";
}

struct AttackTally {
  std::atomic<std::size_t> answered{0};
  std::atomic<std::size_t> refused{0};
  std::atomic<bool> over{false};
};

// One attacker's connection, kept alive: it sends its call again as soon as
// an answer comes, and connects again when the server closes it.
class AttackConnection : public std::enable_shared_from_this<AttackConnection> {
 public:
  AttackConnection(asio::io_context& io, asio::ip::address_v4 source, tcp::endpoint server,
                   const http::request<http::string_body>& request, AttackTally& tally)
      : stream_(io), source_(source), server_(server), request_(request), tally_(tally) {}

  void connect() {
    if (tally_.over) return;
    beast::error_code error;
    stream_.socket().close(error);
    stream_.socket().open(tcp::v4(), error);
    if (!error) stream_.socket().bind({source_, 0}, error);
    if (error) return;
    stream_.async_connect(server_, [self = shared_from_this()](beast::error_code connected) {
      if (connected) return self->connect();
      self->send();
    });
  }

 private:
  void send() {
    http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code sent, std::size_t) {
      if (sent) return self->connect();
      self->response_ = {};
      http::async_read(self->stream_, self->buffer_, self->response_,
                       [self](beast::error_code read, std::size_t) { self->on_answer(read); });
    });
  }

  void on_answer(beast::error_code error) {
    if (error) return connect();
    ++tally_.answered;
    if (response_.result() == http::status::service_unavailable) ++tally_.refused;
    if (tally_.over) return;
    if (!response_.keep_alive()) return connect();
    send();
  }

  beast::tcp_stream stream_;
  asio::ip::address_v4 source_;
  tcp::endpoint server_;
  const http::request<http::string_body>& request_;
  AttackTally& tally_;
  beast::flat_buffer buffer_;
  http::response<http::string_body> response_;
};

// One player's calls: how many, how many refused "server busy", how many
// failed otherwise, and the slowest answer.
struct PlayedCalls {
  std::size_t calls = 0;
  std::size_t refused = 0;
  std::size_t failed = 0;
  double worst_ms = 0;

  void count(Clock::time_point asked, bool refused_busy, bool ok) {
    ++calls;
    refused += refused_busy ? 1 : 0;
    failed += !refused_busy && !ok ? 1 : 0;
    worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
  }
};

// The slot that each player saves, lists and loads.
constexpr std::string_view calls_of_a_player[] = {"save_game", "list_saves", "load_game"};

std::string slot_args(std::string_view slot) { return R"({"slot":")" + std::string(slot) + R"("})"; }

// The remote player at 127.0.0.2 on one kept-alive connection.
PlayedCalls play_remote(tcp::endpoint server, Clock::time_point until) {
  PlayedCalls played;
  asio::io_context io;
  beast::tcp_stream stream(io);
  beast::flat_buffer buffer;
  beast::error_code error;
  stream.socket().open(tcp::v4(), error);
  if (!error) stream.socket().bind({asio::ip::make_address_v4("127.0.0.2"), 0}, error);
  if (!error) stream.connect(server, error);
  for (std::size_t turn = 0; !error && Clock::now() < until; ++turn) {
    const auto asked = Clock::now();
    http::write(stream, rpc_request(rpc_body(calls_of_a_player[turn % 3], slot_args("player"))), error);
    http::response<http::string_body> response;
    if (!error) http::read(stream, buffer, response, error);
    const bool refused = response.result() == http::status::service_unavailable;
    played.count(asked, refused, !error && response.body().ends_with(R"("ok":true})"));
    std::this_thread::sleep_for(pause_between_calls);
  }
  return played;
}

// The window's calls, through its dispatcher on this thread.
PlayedCalls play_in_window(veldmark::AppState& app, Clock::time_point until) {
  PlayedCalls played;
  const veldmark::Json args = *veldmark::json::parse(slot_args("window"));
  for (std::size_t turn = 0; Clock::now() < until; ++turn) {
    const auto asked = Clock::now();
    const auto outcome = veldmark::invoke_handler(app, calls_of_a_player[turn % 3], args);
    played.count(asked, false, outcome && outcome->has_value());
    std::this_thread::sleep_for(pause_between_calls);
  }
  return played;
}

// The player's figures on the tree before the lines remembered an address
// past its calls, measured by this benchmark there.
struct Before {
  double refused;
  double calls;
  double worst_ms;
};

struct Flood {
  std::string name;
  int addresses;
  int connections_each;
  std::string body;
  Before before;
};

// `flood.addresses` addresses from 127.0.0.10 on flood with its body.
void fair_turns(benchmark::State& state, const Flood& flood) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::bench::TempFolder folder("veldmark-fair-bench");
  // As large as a save may be, and no save at all.
  std::ofstream(folder.path() / "refused.vmsave", std::ios::binary)
      << std::string(veldmark::save_file_limit - 1, ' ') << 'x';
  veldmark::AppState app(folder.path());
  app.game->with([&](std::optional<veldmark::GameState>& slot) { slot = *game; });
  // Each slot that is loaded holds a save from the start, so that a load
  // whose save before it was refused still finds one.
  for (const std::string_view slot : {"player", "window"}) {
    const auto saved = veldmark::invoke_handler(app, "save_game", *veldmark::json::parse(slot_args(slot)));
    if (!saved || !saved->has_value()) return state.SkipWithError("the slots could not be saved");
  }
  auto host = veldmark::start_remote_server(app.game, folder.path(), 0, "127.0.0.1");
  if (!host) return state.SkipWithError("the server did not start");
  const tcp::endpoint server{asio::ip::address_v4::loopback(), host->port};
  const auto attack = rpc_request(flood.body);
  const auto connections = static_cast<std::size_t>(flood.addresses * flood.connections_each);
  AttackTally tally;
  PlayedCalls player;
  PlayedCalls window;
  bool filled = true;
  for (auto _ : state) {
    asio::io_context io;
    for (int address = 0; address < flood.addresses; ++address) {
      const asio::ip::address_v4 source(0x7f00000au + static_cast<std::uint32_t>(address));
      for (int i = 0; i < flood.connections_each; ++i) {
        std::make_shared<AttackConnection>(io, source, server, attack, tally)->connect();
      }
    }
    std::thread flood_thread([&] { io.run(); });
    // The server is full before the player comes: every connection has had
    // an answer, or the line has refused a call.
    const auto give_up = Clock::now() + filling_patience;
    while (tally.answered < connections && tally.refused == 0 && Clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    filled = tally.answered >= connections || tally.refused > 0;
    const auto until = Clock::now() + played_time;
    std::thread window_thread([&] { window = play_in_window(app, until); });
    player = play_remote(server, until);
    window_thread.join();
    tally.over = true;
    io.stop();
    flood_thread.join();
  }
  veldmark::stop_and_wait(*host);
  if (!filled) return state.SkipWithError("the flood did not fill the server");
  if (player.failed > 0 || player.calls == 0) return state.SkipWithError("a call of the player failed");
  if (window.failed > 0 || window.calls == 0) return state.SkipWithError("a call of the window failed");
  state.counters["player_calls"] = static_cast<double>(player.calls);
  state.counters["player_refused"] = static_cast<double>(player.refused);
  state.counters["goal_player_refused"] = player_refusals_goal;
  state.counters["before_player_calls"] = flood.before.calls;
  state.counters["before_player_refused"] = flood.before.refused;
  state.counters["player_worst_ms"] = player.worst_ms;
  state.counters["goal_player_worst_ms"] = player_worst_goal_ms;
  state.counters["before_player_worst_ms"] = flood.before.worst_ms;
  state.counters["window_calls"] = static_cast<double>(window.calls);
  state.counters["window_worst_ms"] = window.worst_ms;
  state.counters["goal_window_worst_ms"] = window_worst_goal_ms;
  state.counters["attack_answers"] = static_cast<double>(tally.answered);
  state.counters["attack_refused"] = static_cast<double>(tally.refused);
}

// What a flood sends on each of its connections, and its name.
struct FloodedCall {
  std::string_view name;
  std::string body;
};

// No flood; a few addresses on ten connections each; and 16 to 200
// addresses on one and on two connections each, flooding each call.
[[maybe_unused]] const bool floods_registered = [] {
  const FloodedCall save{"save_game", rpc_body("save_game")};
  const FloodedCall list{"list_saves", rpc_body("list_saves")};
  const FloodedCall load{"load_game_of_a_refused_32_mib_file", rpc_body("load_game", slot_args("refused"))};
  struct Case {
    int addresses;
    int connections_each;
    const FloodedCall& call;
    Before before;
  };
  // The player's figures before, as this benchmark measured them on the
  // commit before the lines remembered an address past its calls.
  const Case cases[] = {
      {4, 10, save, {0, 41, 227.6}},   {6, 10, save, {0, 41, 133.0}},   {4, 10, load, {0, 14, 973.6}},
      {6, 10, load, {0, 13, 1815.3}},  {16, 1, save, {0, 27, 112.8}},   {16, 1, list, {0, 47, 18.2}},
      {16, 1, load, {0, 2, 2637.0}},   {16, 2, save, {0, 41, 158.9}},   {16, 2, list, {0, 47, 21.0}},
      {16, 2, load, {0, 17, 483.0}},   {40, 1, save, {47, 49, 14.8}},   {40, 1, list, {15, 48, 14.4}},
      {40, 1, load, {49, 49, 5.6}},    {40, 2, save, {47, 47, 10.3}},   {40, 2, list, {18, 47, 15.9}},
      {40, 2, load, {48, 48, 9.3}},    {64, 1, save, {49, 49, 9.3}},    {64, 1, list, {38, 49, 16.2}},
      {64, 1, load, {49, 49, 7.7}},    {64, 2, save, {47, 48, 18.2}},   {64, 2, list, {35, 48, 14.2}},
      {64, 2, load, {48, 48, 9.0}},    {200, 1, save, {46, 46, 19.7}},  {200, 1, list, {41, 47, 24.2}},
      {200, 1, load, {47, 47, 39.4}},  {200, 2, save, {43, 43, 268.2}}, {200, 2, list, {39, 46, 177.0}},
      {200, 2, load, {43, 43, 331.2}},
  };
  std::vector<Flood> floods{{"fair_turns/idle", 0, 0, "", {0, 43, 232.1}}};
  for (const Case& flood : cases) {
    floods.push_back({fmt::format("fair_turns/{}_addresses_{}_each_{}", flood.addresses, flood.connections_each,
                                  flood.call.name),
                      flood.addresses, flood.connections_each, flood.call.body, flood.before});
  }
  for (const Flood& flood : floods) {
    benchmark::RegisterBenchmark(flood.name.c_str(), fair_turns, flood)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
