// The remote server: "/rpc" get_state at 64 connections beside the static
// index from the same server; the heap held with 1,000 idle connections open
// beside 256, the most it keeps; the resident memory while one connection
// sends a chunk extension that never ends, beside the server idle; every
// command's largest reply on the largest game a save may hold, beside the
// same on a new game with every kept text and line-up at its bound; the
// resident memory while 64 connections pipeline one command on either game
// and never read the replies, beside the server idle, and a player's
// get_state meanwhile; the remote reply written straight in key order beside
// building a generic value and dumping it; a new client's first answer while
// a crowd holds the server's places or its descriptors, and a stop under
// load, each beside the server idle; six addresses that flood the saves
// folder with short-lived calls for 20 s, and 256 or 1,000 readers that
// never read, of one view or of views of their own, with small requests or
// requests of 1 MiB, at their height and 10 s after they leave, each figure
// beside its goal; and a player's get_state, read at full speed and at a
// phone's pace, while 140 or 1,000 connections announce bodies of 1 MiB and
// send nothing more, with the memory it costs, and 64 connections that send
// calls whose 1 MiB of arguments parse to many times that, at their height
// and 10 s after they leave, each beside its goal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "api/build_game_view.h"
#include "api/command_table.h"
#include "api/game_commands.h"
#include "api/reply.h"
#include "api/squad_settings.h"
#include "late_game.h"
#include "loopback_server.h"
#include "temp_folder.h"
#include "net/remote_reply.h"
#include "net/remote_server.h"
#include "rules/kept_text.h"
#include "save/load_bounds.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "shell/save_file.h"
#include "state/state_helpers.h"
#include "support/bounded_game.h"
#include "support/descriptor_limit.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using veldmark::bench::BenchServer;
using veldmark::bench::loopback_request;
using veldmark::bench::rpc_body;

constexpr int connections = 64;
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

void remote_get_state(benchmark::State& state) {
  run_load(state, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"));
}

void remote_static_index(benchmark::State& state) {
  run_load(state, loopback_request(http::verb::get, "/index.html", ""));
}

// Bytes of heap in use in this process.
double heap_in_use() { return static_cast<double>(mallinfo2().uordblks); }

// Bytes of this process resident in memory.
double resident_bytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Loopback addresses for the idle sockets, 64 from each, the most one
// address may hold: Linux answers the whole of 127/8 on loopback.
asio::ip::address_v4 idle_source(std::size_t socket) {
  return asio::ip::address_v4(0x7f000200u + 1u + static_cast<std::uint32_t>(socket / 64));
}

// Both ends of a thousand connections live in this process.
void raise_descriptor_limit() {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = std::max<rlim_t>(descriptors.rlim_cur, std::min<rlim_t>(descriptors.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &descriptors);
}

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

constexpr double mib = 1024.0 * 1024.0;

// The resident memory at an attack's height beside the same process with
// the server idle just before, as the summary pairs them.
void count_resident(benchmark::State& state, double attacked, double idle) {
  state.counters["attack_rss_mib"] = attacked / mib;
  state.counters["idle_rss_mib"] = idle / mib;
}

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

// The largest game the commands make: a new game whose club name and city,
// and the formation of every team of the game, hold as many characters as a
// kept text may, each of the widest UTF-8 form (four bytes), and every team's
// line-up and list of positions as many entries as they may, each of the
// widest number (the largest id, the coordinates at their cap).
std::optional<veldmark::GameState> largest_game() {
  std::string longest;
  for (std::size_t i = 0; i < veldmark::kept_text_limit; ++i) longest += "\U0001D509";
  std::optional<veldmark::GameState> slot;
  veldmark::NewGameOptions options;
  options.club_name = longest;
  options.city = longest;
  options.country = "Iberia";
  options.difficulty = veldmark::Difficulty::Easy;
  options.seed = 1;
  if (!veldmark::api_new_game(slot, options)) return std::nullopt;
  veldmark::TacticsInput tactics;
  tactics.formation = longest;
  tactics.mentality = "balanced";
  tactics.lineup.assign(veldmark::tactics_list_limit, std::numeric_limits<std::uint64_t>::max());
  tactics.positions.assign(veldmark::tactics_list_limit, {100, 100});
  for (const veldmark::Team& team : slot->teams) {
    if (!veldmark::api_set_tactics(*slot, team.id, tactics)) return std::nullopt;
  }
  return slot;
}

// The largest game that a save may bring in, as far as any view shows it:
// a senior game one matchday into its fourth season (with its contracts,
// its market and its draft history), with every text and list at its load
// bound at once. Its save is larger than the reading budget lets a file be,
// so no file brings in all of it; each view of a loadable game is at most
// its view. Nothing when its save cannot be written.
std::optional<veldmark::GameState> largest_loadable_game(std::size_t& save_bytes) {
  const auto& late = veldmark::bench::late_game();
  if (!late) return std::nullopt;
  veldmark::GameState game = veldmark::testing_support::every_bound_at_load_limit(*late);
  auto saved = veldmark::write_save_text(game, "largest");
  if (!saved) return std::nullopt;
  save_bytes = saved->size();
  return game;
}

// The largest loadable game, built once for every figure that serves it, and
// the bytes of its save.
struct LoadableGame {
  std::optional<veldmark::GameState> game;
  std::size_t save_bytes = 0;
};

const LoadableGame& largest_loadable() {
  static const LoadableGame built = [] {
    LoadableGame loadable;
    loadable.game = largest_loadable_game(loadable.save_bytes);
    return loadable;
  }();
  return built;
}

const std::optional<veldmark::GameState>& largest_made() {
  static const std::optional<veldmark::GameState> built = largest_game();
  return built;
}

// Whether a command takes a fixture's id alone, as the match report does.
bool takes_a_fixture(const veldmark::CommandEntry& entry) {
  return entry.args.size() == 1 && entry.args.front().key == "match_id";
}

// The commands whose replies are measured: those that take no argument, and
// those that take a fixture's id alone. Any other command acts on what the
// player sends (a name, a fee, a line-up, a player or an offer) and answers
// a view measured here (the game view, the live match, the scouting list), a
// deal beside the game view, or one player's scout report.
bool replies_measured(const veldmark::CommandEntry& entry) { return entry.args.empty() || takes_a_fixture(entry); }

// One call of a command: its decoded arguments, and the "/rpc" body that asks for it.
struct CommandCall {
  std::vector<veldmark::ArgValue> args;
  std::string body;
};

// One call of a command that takes no argument; one for each fixture of the
// game of a command that takes a fixture's id.
std::vector<CommandCall> calls_of(const veldmark::CommandEntry& entry, const veldmark::GameState& game) {
  if (entry.args.empty()) return {CommandCall{{}, rpc_body(entry.name, "{}")}};
  std::vector<CommandCall> calls;
  for (const veldmark::Fixture& fixture : game.fixtures) {
    const std::string args = R"({")" + std::string(entry.args.front().key) + R"(":)" + std::to_string(fixture.id) + "}";
    calls.push_back({{veldmark::ArgValue(fixture.id)}, rpc_body(entry.name, args)});
  }
  return calls;
}

// The largest "/rpc" answer body of a command's calls, and the request body
// of the call that answered it.
struct LargestReply {
  std::size_t bytes = 0;
  std::string request;
  std::size_t calls = 0;
  std::size_t refused = 0;
};

// Each command works on its own copy of the game, so that one that changes
// the game (starts a match, upgrades the stadium) changes nothing that
// another is measured on. Measured once for each command and game.
const LargestReply& largest_reply(const veldmark::CommandEntry& entry, const veldmark::GameState& game) {
  static std::map<std::pair<const veldmark::GameState*, std::string_view>, LargestReply> measured;
  const auto [found, fresh] = measured.try_emplace({&game, entry.name});
  LargestReply& largest = found->second;
  if (!fresh) return largest;
  std::optional<veldmark::GameState> copy = game;
  for (CommandCall& call : calls_of(entry, game)) {
    const veldmark::Answer<veldmark::Reply> answer = entry.handler(copy, call.args);
    const std::size_t bytes = veldmark::remote_reply_body(answer).size();
    ++largest.calls;
    if (!answer) ++largest.refused;
    if (bytes > largest.bytes) {
      largest.bytes = bytes;
      largest.request = std::move(call.body);
    }
  }
  return largest;
}

// A command's largest reply on the largest loadable game, or on a new game
// with every kept text and line-up at its bound.
void command_reply(benchmark::State& state, const veldmark::CommandEntry* entry, bool loaded) {
  const auto& game = loaded ? largest_loadable().game : largest_made();
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  const LargestReply* largest = nullptr;
  for (auto _ : state) largest = &largest_reply(*entry, *game);
  state.counters["reply_bytes"] = static_cast<double>(largest->bytes);
  state.counters["calls"] = static_cast<double>(largest->calls);
  state.counters["refused"] = static_cast<double>(largest->refused);
  if (loaded) state.counters["save_bytes"] = static_cast<double>(largest_loadable().save_bytes);
}

// How long a player of another address than the readers' waits for
// get_state: from his connect to the last byte of the answer. Nothing when
// he is not answered.
std::optional<double> player_wait_ms(tcp::endpoint server) {
  asio::io_context io;
  beast::tcp_stream player(io);
  beast::error_code error;
  player.socket().open(tcp::v4(), error);
  if (!error) player.socket().bind({asio::ip::make_address_v4("127.0.0.2"), 0}, error);
  const auto asked = Clock::now();
  if (!error) player.socket().connect(server, error);
  if (!error) http::write(player, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"), error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(player, buffer, response, error);
  if (error || response.result() != http::status::ok) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}

// The player's wait for get_state, asked now, while `sample` runs every
// 10 ms for at least `at_least` and until he is answered.
template <typename Sample>
std::optional<double> player_wait_ms_sampling(tcp::endpoint server, Sample sample,
                                              std::chrono::seconds at_least = std::chrono::seconds(2)) {
  std::optional<double> waited;
  std::atomic<bool> answered = false;
  std::thread player([&] {
    waited = player_wait_ms(server);
    answered = true;
  });
  const auto until = Clock::now() + at_least;
  while (Clock::now() < until || !answered) {
    sample();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  player.join();
  return waited;
}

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

// The bytes the system holds in the queues of the server's own sockets:
// those whose local port is the server's, as /proc/net/tcp lists them.
double server_socket_bytes(std::uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  double held = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (std::stoul(local.substr(local.find(':') + 1), nullptr, 16) != port) continue;
    const std::size_t colon = queues.find(':');
    held += static_cast<double>(std::stoul(queues.substr(0, colon), nullptr, 16) +
                                std::stoul(queues.substr(colon + 1), nullptr, 16));
  }
  return held;
}


// One of a flood's connections: it connects from its address, sends its one
// request, and as soon as any answer or the server's close comes, closes and
// starts again, until the flood ends.
class FloodConnection : public std::enable_shared_from_this<FloodConnection> {
 public:
  struct Tally {
    std::atomic<std::size_t> sent{0};
    std::atomic<std::size_t> refused{0};
    std::atomic<bool> over{false};
  };

  FloodConnection(asio::io_context& io, asio::ip::address_v4 source, tcp::endpoint server,
                  const std::string& request, Tally& tally)
      : socket_(io), source_(source), server_(server), request_(request), tally_(tally) {}

  void start() {
    if (tally_.over) return;
    beast::error_code error;
    socket_ = tcp::socket(socket_.get_executor());
    socket_.open(tcp::v4(), error);
    if (!error) socket_.bind({source_, 0}, error);
    if (error) return;
    socket_.async_connect(server_, [self = shared_from_this()](beast::error_code connected) {
      if (connected) return self->start();
      asio::async_write(self->socket_, asio::buffer(self->request_), [self](beast::error_code sent, std::size_t) {
        if (sent) return self->start();
        ++self->tally_.sent;
        self->socket_.async_read_some(asio::buffer(self->answer_), [self](beast::error_code, std::size_t bytes) {
          if (std::string_view(self->answer_.data(), bytes).starts_with("HTTP/1.1 503")) ++self->tally_.refused;
          self->socket_.close();
          self->start();
        });
      });
    });
  }

 private:
  tcp::socket socket_;
  asio::ip::address_v4 source_;
  tcp::endpoint server_;
  const std::string& request_;
  Tally& tally_;
  std::array<char, 16> answer_{};
};

// How long the player waits for his own call from 127.0.0.1, and whether it
// succeeded.
std::optional<double> player_call_ms(tcp::endpoint server, std::string_view body) {
  asio::io_context io;
  beast::tcp_stream player(io);
  beast::error_code error;
  const auto asked = Clock::now();
  player.connect(server, error);
  if (!error) http::write(player, loopback_request(http::verb::post, "/rpc", std::string(body)), error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(player, buffer, response, error);
  if (error || response.result() != http::status::ok || !response.body().ends_with(R"("ok":true})")) {
    return std::nullopt;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
}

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

constexpr double readers_memory_goal_mib = 256;
constexpr double readers_player_goal_ms = 1000;
constexpr double readers_gone_goal_mib = 64;
// How long after the readers leave their memory must have gone back.
constexpr auto readers_gone_for = std::chrono::seconds(10);
// Long enough for the server to answer every reader's first requests, one
// view at a time under the game lock, so that the height is reached.
constexpr auto readers_sampled_for = std::chrono::seconds(10);

struct ReadersShape {
  int readers;
  // From 127.0.4.1 on, as many readers from each.
  int addresses;
  // Whether each reader asks set_tactics with a pressing of its own before
  // each get_state, so that no two replies are alike.
  bool changing_view;
  // Whether each set_tactics is padded to the body cap with an argument that
  // no command reads.
  bool padded;
};

// A reader's pipelined requests, as buffers over texts of its own and the
// padding that every reader shares, so that the readers' own process holds
// no copy of it per request.
struct ReaderRequests {
  std::vector<std::string> texts;
  std::vector<asio::const_buffer> buffers;
};

std::string tactics_args(std::uint64_t team_id, int pressing) {
  return R"({"team_id":)" + std::to_string(team_id) + R"(,"tactics":{"formation":"4-4-2","mentality":"balanced",)" +
         R"("pressing":)" + std::to_string(pressing) + R"(,"defensive_line":50,"tempo":50,"width":50})";
}

// The "/rpc" head of a body of `length` bytes.
std::string rpc_head(std::size_t length) {
  return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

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

constexpr double holders_memory_goal_mib = 256;
constexpr double holders_player_goal_ms = 1000;
// However soon the player is answered or refused, the holders stay this
// long, so that what they cost the server is measured over a while.
constexpr auto holders_stay_for = std::chrono::seconds(10);
// A phone on a weak link.
constexpr std::size_t phone_bytes_per_second = 50'000;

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

// How long a player of another address than the holders' takes to read the
// whole of get_state at about `bytes_per_second`, a tenth each 100 ms,
// through a receive buffer of 16 KiB, in seconds; nothing when it did not
// come whole.
std::optional<double> player_read_slowly_s(tcp::endpoint server, std::size_t bytes_per_second) {
  asio::io_context io;
  tcp::socket player(io);
  beast::error_code error;
  player.open(tcp::v4(), error);
  if (!error) player.set_option(asio::socket_base::receive_buffer_size(16 * 1024), error);
  if (!error) player.bind({asio::ip::make_address_v4("127.0.0.2"), 0}, error);
  const auto asked = Clock::now();
  if (!error) player.connect(server, error);
  if (!error) http::write(player, loopback_request(http::verb::post, "/rpc", R"({"command":"get_state"})"), error);
  http::response_parser<http::string_body> parser;
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  beast::flat_buffer buffer;
  while (!error && !parser.is_done()) {
    const auto paced = Clock::now() + std::chrono::milliseconds(100);
    buffer.commit(player.read_some(buffer.prepare(bytes_per_second / 10), error));
    if (error) break;
    buffer.consume(parser.put(buffer.data(), error));
    if (error == http::error::need_more) error = {};
    std::this_thread::sleep_until(paced);
  }
  if (error || parser.get().result() != http::status::ok || !parser.get().body().ends_with(R"("ok":true})")) {
    return std::nullopt;
  }
  return std::chrono::duration<double>(Clock::now() - asked).count();
}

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
      phone_s = player_read_slowly_s(server.endpoint(), phone_bytes_per_second);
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

// The remote body of a late game view: written straight in key order.
void remote_reply_ours(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::Reply reply(veldmark::build_game_view(*game));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    if (!veldmark::append_reply_key_ordered(out, reply)) return state.SkipWithError("not valid UTF-8");
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The same bytes by way of a generic value.
void remote_reply_reference(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::Reply reply(veldmark::build_game_view(*game));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto value = veldmark::reply_json(reply);
    if (!value) return state.SkipWithError(value.error().c_str());
    const std::string dumped = value->dump();
    bytes = dumped.size();
    benchmark::DoNotOptimize(dumped);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The time a new client takes to be answered: from its connect to the last
// byte of the late game's view, while a crowd holds the server's places or
// its descriptors, beside the same request to the server idle. A fresh
// server and crowd for each timing, so that every client finds the server
// full.
enum class Crowd {
  none,
  idle_sockets,
  idle_beyond_descriptors,
  trickling_bodies,
  trickling_from_one_address,
  slow_readers,
};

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

}  // namespace

BENCHMARK(remote_get_state)->Name("remote_64_conns/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(remote_static_index)->Name("remote_64_conns/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(idle_connections_memory)->Name("idle_conns_heap/ours")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(idle_connections_memory)
    ->Name("idle_conns_heap/reference")
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(endless_extension_memory)->Name("endless_extension_rss")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(unread_game_views)->Name("unread_replies_rss")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saves_folder_flood, save_game, rpc_body("save_game", "{}"), false)
    ->Name("saves_folder_flood/save_game")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saves_folder_flood, load_game_refused, rpc_body("load_game", R"({"slot":"refused"})"), true)
    ->Name("saves_folder_flood/load_game_of_a_refused_32_mib_file")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Readers of one view, which they share, and readers of views of their
// own, with small requests and with requests padded to the body cap.
[[maybe_unused]] const bool readers_registered = [] {
  constexpr std::pair<const char*, ReadersShape> shapes[] = {
      {"readers/256_from_4/one_view", {256, 4, false, false}},
      {"readers/256_from_4/own_views", {256, 4, true, false}},
      {"readers/1000_from_16/own_views", {1000, 16, true, false}},
      {"readers/256_from_4/own_views_1_mib_requests", {256, 4, true, true}},
      {"readers/1000_from_16/own_views_1_mib_requests", {1000, 16, true, true}},
  };
  for (const auto& [name, shape] : shapes) {
    benchmark::RegisterBenchmark(name, many_readers, shape)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return true;
}();
// Every command whose reply is measured, on the largest loadable game beside
// a new game with every kept text and line-up at its bound, and 64 unread
// readers of it on the largest loadable game.
[[maybe_unused]] const bool command_replies_registered = [] {
  for (const veldmark::CommandEntry& entry : veldmark::command_table()) {
    if (!replies_measured(entry)) continue;
    const std::string name(entry.name);
    benchmark::RegisterBenchmark(("command_reply/" + name + "/ours").c_str(), command_reply, &entry, true)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("command_reply/" + name + "/reference").c_str(), command_reply, &entry, false)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("unread_replies_rss_loaded/" + name).c_str(), unread_loaded_replies, &entry)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
BENCHMARK_CAPTURE(small_values_flood, player_idle, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(small_values_flood, player_saves_and_lists, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(announced_bodies)->Name("announced_bodies/140")->Arg(140)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(announced_bodies)->Name("announced_bodies/1000")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(remote_reply_ours)->Name("remote_reply_text/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(remote_reply_reference)->Name("remote_reply_text/reference")->Unit(benchmark::kMicrosecond);
// The first answer to an idle server is the reference of every crowd.
[[maybe_unused]] const bool first_answers_registered = [] {
  constexpr std::pair<const char*, Crowd> crowds[] = {
      {"first_answer/idle_server", Crowd::none},
      {"first_answer/beside_1000_idle", Crowd::idle_sockets},
      {"first_answer/no_descriptors", Crowd::idle_beyond_descriptors},
      {"first_answer/trickling_bodies", Crowd::trickling_bodies},
      {"first_answer/one_address", Crowd::trickling_from_one_address},
      {"first_answer/slow_readers", Crowd::slow_readers}};
  for (const auto& [name, crowd] : crowds) {
    benchmark::RegisterBenchmark(name, first_answer, crowd)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
BENCHMARK_CAPTURE(stop_under_load, loaded, 16)
    ->Name("stop_under_load/ours")
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stop_under_load, idle, 0)
    ->Name("stop_under_load/reference")
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
