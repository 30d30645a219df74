// Keep-alive connections that ask one request after another: the server's
// rate and latency at 64 of them on "/rpc" get_state beside the static index
// from the same server, and how soon a stop ends while 16 of them ask,
// beside the same stop of the server idle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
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
#include "shell/shared_game.h"

namespace veldmark::bench::net {

namespace {

constexpr int requests_per_connection = 40;
constexpr int client_threads = 4;

// One keep-alive connection that sends the same request over and over,
// the next as soon as the reply is in, timing each round trip.
class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
 public:
  LoadConnection(asio::io_context& io, const http::request<http::string_body>& request,
                 std::vector<double>& latencies_ms)
      : stream_(asio::make_strand(io)), request_(request), latencies_ms_(latencies_ms) {}

  bool connect(tcp::endpoint server) {
    beast::error_code error;
    stream_.socket().connect(server, error);
    return !error;
  }

  // Sends `requests` one after another once the io_context runs.
  void start_round(int requests) {
    left_ = requests;
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->send(); });
  }

  bool failed() const { return failed_; }

 private:
  void send() {
    sent_at_ = Clock::now();
    http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->fail();
      self->response_ = {};
      http::async_read(self->stream_, self->buffer_, self->response_,
                       [self](beast::error_code read, std::size_t) { self->on_reply(read); });
    });
  }

  void on_reply(beast::error_code error) {
    if (error || response_.result() != http::status::ok) return fail();
    latencies_ms_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent_at_).count());
    if (--left_ > 0) send();
  }

  void fail() { failed_ = true; }

  beast::tcp_stream stream_;
  const http::request<http::string_body>& request_;
  std::vector<double>& latencies_ms_;
  beast::flat_buffer buffer_;
  http::response<http::string_body> response_;
  Clock::time_point sent_at_;
  int left_ = 0;
  bool failed_ = false;
};

void run_load(benchmark::State& state, const http::request<http::string_body>& request) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  BenchServer server(*game);
  if (!server.running()) return state.SkipWithError("the server did not start");
  std::vector<std::vector<double>> latencies(connections);
  // The same 64 connections serve every round. They are all one loopback
  // address may hold, so a fresh set each round would find the server still
  // letting go of the last round's, and the newcomers would take the places
  // of the round's own connections idle between two requests.
  asio::io_context io;
  std::vector<std::shared_ptr<LoadConnection>> clients;
  for (auto& list : latencies) {
    clients.push_back(std::make_shared<LoadConnection>(io, request, list));
    if (!clients.back()->connect(server.endpoint())) return state.SkipWithError("a connection could not connect");
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto started = Clock::now();
    for (auto& client : clients) client->start_round(requests_per_connection);
    io.restart();
    std::vector<std::thread> threads;
    for (int i = 1; i < client_threads; ++i) threads.emplace_back([&] { io.run(); });
    io.run();
    for (auto& thread : threads) thread.join();
    seconds += std::chrono::duration<double>(Clock::now() - started).count();
    if (std::ranges::any_of(clients, [](const auto& client) { return client->failed(); })) {
      return state.SkipWithError("a request failed");
    }
  }
  std::vector<double> all;
  for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
  std::ranges::sort(all);
  // The work happens on the server's threads, so the rate is taken over
  // wall-clock time rather than this thread's processor time.
  state.counters["items_per_second"] = seconds > 0 ? static_cast<double>(all.size()) / seconds : 0.0;
  state.counters["connections"] = connections;
  state.counters["p99_ms"] = all.empty() ? 0.0 : all[all.size() * 99 / 100];
  state.counters["p50_ms"] = all.empty() ? 0.0 : all[all.size() / 2];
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
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(loading));
    std::vector<std::shared_ptr<LoadConnection>> clients;
    for (auto& list : latencies) {
      clients.push_back(std::make_shared<LoadConnection>(io, request, list));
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

}  // namespace veldmark::bench::net
