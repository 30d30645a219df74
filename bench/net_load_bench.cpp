// Keep-alive connections that ask one request after another: the server's
// rate and latency at 64 of them on "/rpc" get_state beside the static index
// from the same server; how soon a stop ends while 16 of them ask, beside
// the same stop of the server idle; and whether the game is answered
// throughout while 15 connections of four addresses ask for it for a
// minute, or while 16 mix cheap calls, the game, padded requests and
// listings, each beside its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "late_game.h"
#include "loopback_server.h"
#include "net/remote_server.h"
#include "net_figures.h"
#include "net_player.h"
#include "shell/shared_game.h"
#include "temp_folder.h"

namespace veldmark::bench::net {

namespace {

constexpr int requests_per_connection = 40;
constexpr int client_threads = 4;

using Request = http::request<http::string_body>;

// One answer a connection had: when it came, and how long after its request.
struct Answer {
  Clock::time_point at;
  double ms;
};

// One keep-alive connection that sends its requests in turn, from the
// first it is given on, the next as soon as the reply is in, timing each
// round trip.
class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
 public:
  LoadConnection(asio::io_context& io, std::span<const Request> requests, std::size_t first = 0)
      : stream_(asio::make_strand(io)), requests_(requests), next_(first) {}

  bool connect(tcp::endpoint server, asio::ip::address_v4 source = asio::ip::address_v4::loopback()) {
    beast::error_code error;
    stream_.socket().open(tcp::v4(), error);
    if (!error) stream_.socket().bind({source, 0}, error);
    if (!error) stream_.socket().connect(server, error);
    return !error;
  }

  // Sends `requests` one after another once the io_context runs.
  void start_round(int requests) {
    left_ = requests;
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->send(); });
  }

  bool failed() const { return failed_; }
  // Read from any thread while the connection runs.
  std::size_t answered() const { return answered_; }
  // Read once the io_context has stopped.
  const std::vector<Answer>& answers() const { return answers_; }

 private:
  void send() {
    sent_at_ = Clock::now();
    const Request& request = requests_[next_++ % requests_.size()];
    http::async_write(stream_, request, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->fail();
      self->response_ = {};
      http::async_read(self->stream_, self->buffer_, self->response_,
                       [self](beast::error_code read, std::size_t) { self->on_reply(read); });
    });
  }

  void on_reply(beast::error_code error) {
    if (error || response_.result() != http::status::ok) return fail();
    const auto now = Clock::now();
    answers_.push_back({now, std::chrono::duration<double, std::milli>(now - sent_at_).count()});
    ++answered_;
    if (--left_ > 0) send();
  }

  void fail() { failed_ = true; }

  beast::tcp_stream stream_;
  std::span<const Request> requests_;
  std::size_t next_;
  std::vector<Answer> answers_;
  std::atomic<std::size_t> answered_ = 0;
  beast::flat_buffer buffer_;
  http::response<http::string_body> response_;
  Clock::time_point sent_at_;
  int left_ = 0;
  std::atomic<bool> failed_ = false;
};

bool any_failed(const std::vector<std::shared_ptr<LoadConnection>>& clients) {
  return std::ranges::any_of(clients, [](const auto& client) { return client->failed(); });
}

// Runs the io_context on `client_threads` threads until it stops.
void run_clients(asio::io_context& io) {
  std::vector<std::thread> threads;
  for (int i = 1; i < client_threads; ++i) threads.emplace_back([&] { io.run(); });
  io.run();
  for (auto& thread : threads) thread.join();
}

void run_load(benchmark::State& state, const Request& request) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  BenchServer server(*game);
  if (!server.running()) return state.SkipWithError("the server did not start");
  // The same 64 connections serve every round. They are all one loopback
  // address may hold, so a fresh set each round would find the server still
  // letting go of the last round's, and the newcomers would take the places
  // of the round's own connections idle between two requests.
  asio::io_context io;
  std::vector<std::shared_ptr<LoadConnection>> clients;
  for (int i = 0; i < connections; ++i) {
    clients.push_back(std::make_shared<LoadConnection>(io, std::span(&request, 1)));
    if (!clients.back()->connect(server.endpoint())) return state.SkipWithError("a connection could not connect");
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    for (auto& client : clients) client->start_round(requests_per_connection);
    io.restart();
    run_clients(io);
    seconds += std::chrono::duration<double>(Clock::now() - started).count();
    if (any_failed(clients)) return state.SkipWithError("a request failed");
  }
  std::vector<double> all;
  for (const auto& client : clients) {
    for (const Answer& answer : client->answers()) all.push_back(answer.ms);
  }
  std::ranges::sort(all);
  // The work happens on the server's threads, so the rate is taken over
  // wall-clock time rather than this thread's processor time.
  state.counters["items_per_second"] = seconds > 0 ? static_cast<double>(all.size()) / seconds : 0.0;
  state.counters["connections"] = connections;
  state.counters["p99_ms"] = all.empty() ? 0.0 : all[all.size() * 99 / 100];
  state.counters["p50_ms"] = all.empty() ? 0.0 : all[all.size() / 2];
}

// The longest time from `from` to `to` in which none of `clients` had an
// answer.
double longest_silence_ms(const std::vector<std::shared_ptr<LoadConnection>>& clients, Clock::time_point from,
                          Clock::time_point to) {
  std::vector<Clock::time_point> times{from, to};
  for (const auto& client : clients) {
    for (const Answer& answer : client->answers()) times.push_back(answer.at);
  }
  std::ranges::sort(times);
  Clock::duration longest{};
  for (std::size_t i = 1; i < times.size(); ++i) longest = std::max(longest, times[i] - times[i - 1]);
  return std::chrono::duration<double, std::milli>(longest).count();
}

std::size_t answered(const std::vector<std::shared_ptr<LoadConnection>>& clients) {
  std::size_t count = 0;
  for (const auto& client : clients) count += client->answered();
  return count;
}

// The game lock is free between two holders however many wait for it, so
// the game is never a second without an answer.
constexpr double game_lock_silence_goal_ms = 1000;
// Askers of unequal weight, whose places in the lock's line drift apart as
// the clock runs.
constexpr int lock_connections_of_address[] = {8, 4, 2, 1};
constexpr int mixed_addresses = 4;
constexpr int mixed_connections_of_address = 4;
// A mixed run gives up once nothing has been answered for this long: the
// server has stopped answering.
constexpr auto mixed_given_up_after = std::chrono::seconds(10);
constexpr std::size_t padding_bytes = 64 * 1024;

// The askers' addresses, from 127.0.3.1 on.
asio::ip::address_v4 lock_asker(int address) {
  return asio::ip::address_v4(0x7f000301u + static_cast<std::uint32_t>(address));
}

}  // namespace

void remote_get_state(benchmark::State& state) {
  run_load(state, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"));
}

void remote_static_index(benchmark::State& state) {
  run_load(state, loopback_request(http::verb::get, "/index.html", ""));
}

// The time from setting a server's stop flag until its last worker has left,
// while 16 keep-alive connections ask for the game one request after
// another, beside the same stop of the server idle. The server notices the
// flag on a 400 ms beat from its start, so the stop comes at the same point
// of that beat each time, 200 ms before the server looks.
void stop_under_load(benchmark::State& state, int loading) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const auto request = loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})");
  for (auto _ : state) {
    veldmark::SharedGame shared = veldmark::make_shared_game();
    shared->with([&](std::optional<veldmark::GameState>& slot) { slot = *game; });
    const auto started_at = Clock::now();
    auto started = veldmark::start_remote_server(shared, std::filesystem::temp_directory_path(), 0, "127.0.0.1");
    if (!started) return state.SkipWithError("the server did not start");
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), started->port);
    asio::io_context io;
    std::vector<std::shared_ptr<LoadConnection>> clients;
    for (int i = 0; i < loading; ++i) {
      clients.push_back(std::make_shared<LoadConnection>(io, std::span(&request, 1)));
      if (!clients.back()->connect(endpoint)) return state.SkipWithError("a connection could not connect");
      clients.back()->start_round(1'000'000);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < client_threads && loading > 0; ++i) threads.emplace_back([&] { io.run(); });
    std::this_thread::sleep_until(started_at + std::chrono::milliseconds(600));
    const auto stopped_at = Clock::now();
    started->stop->store(true);
    const bool left = started->workers->wait_until_none(std::chrono::seconds(10));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - stopped_at).count());
    for (auto& thread : threads) thread.join();
    if (!left) return state.SkipWithError("a worker did not leave");
  }
}

// For the argument's seconds, 15 keep-alive connections of four addresses,
// 8, 4, 2 and 1 of them, ask for the late game one call after another: the
// calls answered each second, and the longest time in which no call was
// answered, beside its goal.
void game_lock_answers(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const Request get_state = loopback_request(http::verb::post, "/rpc", rpc_body("get_state", "{}"));
  const auto asking_for = std::chrono::seconds(state.range(0));
  double silence_ms = 0;
  std::size_t calls = 0;
  std::size_t asking_connections = 0;
  for (auto _ : state) {
    BenchServer server(*game);
    if (!server.running()) return state.SkipWithError("the server did not start");
    asio::io_context io;
    std::vector<std::shared_ptr<LoadConnection>> clients;
    for (int address = 0; address < std::ssize(lock_connections_of_address); ++address) {
      for (int i = 0; i < lock_connections_of_address[address]; ++i) {
        clients.push_back(std::make_shared<LoadConnection>(io, std::span(&get_state, 1)));
        if (!clients.back()->connect(server.endpoint(), lock_asker(address))) {
          return state.SkipWithError("a connection could not connect");
        }
      }
    }
    const auto started = Clock::now();
    for (auto& client : clients) client->start_round(std::numeric_limits<int>::max());
    std::thread asking([&] { run_clients(io); });
    std::this_thread::sleep_until(started + asking_for);
    io.stop();
    asking.join();
    if (any_failed(clients)) return state.SkipWithError("a call was refused or cut");
    silence_ms = longest_silence_ms(clients, started, started + asking_for);
    calls = answered(clients);
    asking_connections = clients.size();
  }
  state.counters["connections"] = static_cast<double>(asking_connections);
  state.counters["answered_per_s"] = static_cast<double>(calls) / static_cast<double>(asking_for.count());
  state.counters["longest_silence_ms"] = silence_ms;
  state.counters["goal_silence_ms"] = game_lock_silence_goal_ms;
}

// 16 keep-alive connections of four addresses make the argument's calls in
// all, each going round cheap calls, the game, the game asked with 64 KiB
// of an argument no command reads, and the listing of a folder that holds a
// save: how many were answered, the longest time in which none was, beside
// its goal, and how long they all took.
void game_lock_mixed(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::bench::TempFolder folder("veldmark-lock-bench");
  const std::string padded = rpc_body("get_state", R"({"unused":")" + std::string(padding_bytes, 'x') + R"("})");
  const std::string bodies[] = {rpc_body("country_templates", "{}"), rpc_body("contracts", "{}"),
                                rpc_body("get_state", "{}"), padded, rpc_body("list_saves", "{}")};
  std::vector<Request> requests;
  for (const std::string& body : bodies) requests.push_back(loopback_request(http::verb::post, "/rpc", body));
  constexpr int mixed_connections = mixed_addresses * mixed_connections_of_address;
  const auto calls = static_cast<std::size_t>(state.range(0));
  std::size_t calls_answered = 0;
  double silence_ms = 0;
  double total_s = 0;
  for (auto _ : state) {
    BenchServer server(*game, folder.path());
    if (!server.running()) return state.SkipWithError("the server did not start");
    if (!player_call_ms(server.endpoint(), rpc_body("save_game", R"({"slot":"listed"})"))) {
      return state.SkipWithError("the listed save could not be made");
    }
    for (const std::string& body : bodies) {
      if (!player_call_ms(server.endpoint(), body)) return state.SkipWithError("a call of the mix failed alone");
    }
    asio::io_context io;
    std::vector<std::shared_ptr<LoadConnection>> clients;
    for (int i = 0; i < mixed_connections; ++i) {
      clients.push_back(std::make_shared<LoadConnection>(io, requests, static_cast<std::size_t>(i)));
      if (!clients.back()->connect(server.endpoint(), lock_asker(i % mixed_addresses))) {
        return state.SkipWithError("a connection could not connect");
      }
    }
    const auto started = Clock::now();
    for (int i = 0; i < mixed_connections; ++i) {
      const std::size_t own = calls / mixed_connections + (std::cmp_less(i, calls % mixed_connections) ? 1 : 0);
      clients[static_cast<std::size_t>(i)]->start_round(static_cast<int>(own));
    }
    // The clients run out of work with the last answer, unless stopped first.
    Clock::time_point ended;
    std::thread asking([&] {
      run_clients(io);
      ended = Clock::now();
    });
    std::size_t seen = 0;
    auto last_seen = started;
    while (seen < calls && !any_failed(clients) && Clock::now() - last_seen < mixed_given_up_after) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (const std::size_t now_answered = answered(clients); now_answered != seen) {
        seen = now_answered;
        last_seen = Clock::now();
      }
    }
    io.stop();
    asking.join();
    if (any_failed(clients)) return state.SkipWithError("a call was refused or cut");
    calls_answered = answered(clients);
    silence_ms = longest_silence_ms(clients, started, ended);
    total_s = std::chrono::duration<double>(ended - started).count();
  }
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["answered"] = static_cast<double>(calls_answered);
  state.counters["longest_silence_ms"] = silence_ms;
  state.counters["goal_silence_ms"] = game_lock_silence_goal_ms;
  state.counters["total_s"] = total_s;
}

}  // namespace veldmark::bench::net
