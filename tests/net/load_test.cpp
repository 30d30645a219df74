// Many clients, faulty clients, stopping under load, and the desktop's
// commands beside the browsers', all on one game. Every run is bounded in
// the number of calls and by the clients' deadlines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/command_table.h"
#include "api/save_commands.h"
#include "http_test_client.h"
#include "json/reader.h"
#include "memory/memory_account.h"
#include "net/http_connection.h"
#include "running_server.h"
#include "shell/argument_records.h"
#include "shell/game_access.h"
#include "shell/interface_files.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "support/allocated_bytes.h"
#include "support/descriptor_limit.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

using namespace net_testing;
using testing_support::TempFolder;

constexpr std::string_view opts_json = R"(["Harbour Town","Iberia","easy",null,null,null,null,11])";

NewGameOptions harbour_town() { return *read_new_game_options(*json::parse(opts_json)); }

std::string rpc_body(std::string_view command, std::string_view args = "{}") {
  return R"({"command":")" + std::string(command) + R"(","args":)" + std::string(args) + "}";
}

// Whether a reply is a valid success: whole JSON text, and keys in byte
// order put "data" first and "ok" last.
bool is_ok_reply(const Response& response) {
  const std::string& body = response.body();
  return response.result() == http::status::ok && body.starts_with(R"({"data":)") &&
         body.ends_with(R"(,"ok":true})") && Json::accept(body);
}

// The reads a browser makes between its actions.
constexpr std::string_view reads[] = {"get_state", "contracts", "scouting", "transfer_market", "country_templates"};

struct ClientTally {
  int ok_replies = 0;
  int advances = 0;
  int failures = 0;
};

// What browsers that play until they are told to stop share with the test
// while they play.
struct OpenEndedPlay {
  std::atomic<int> ok_replies{0};
  std::atomic<bool> give_up{false};
};

// One browser: `calls` requests on a kept-alive connection, every
// `advance_every`-th an advance by a matchday, the rest reads. A request
// with no valid reply counts as a failure.
ClientTally play_as_browser(std::uint16_t port, int client, int calls, int advance_every,
                            OpenEndedPlay* open_ended = nullptr) {
  ClientTally tally;
  BrowserClient browser(port);
  for (int call = 0; call < calls; ++call) {
    if (open_ended != nullptr && open_ended->give_up.load()) break;
    const bool advance = (call + client) % advance_every == 0;
    const std::string body =
        advance ? rpc_body("advance_day", R"({"mode":"play"})") : rpc_body(reads[(call + client) % std::size(reads)]);
    Response response;
    if (browser.round_trip(rpc_request(body), response) || !is_ok_reply(response)) {
      ++tally.failures;
      continue;
    }
    ++tally.ok_replies;
    if (open_ended != nullptr) ++open_ended->ok_replies;
    if (advance) ++tally.advances;
  }
  return tally;
}

ClientTally run_browsers(std::uint16_t port, int clients, int calls, int advance_every,
                         OpenEndedPlay* open_ended = nullptr) {
  std::vector<ClientTally> tallies(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  for (int client = 0; client < clients; ++client) {
    threads.emplace_back([&, client] {
      tallies[static_cast<std::size_t>(client)] = play_as_browser(port, client, calls, advance_every, open_ended);
    });
  }
  for (auto& thread : threads) thread.join();
  ClientTally total;
  for (const ClientTally& tally : tallies) {
    total.ok_replies += tally.ok_replies;
    total.advances += tally.advances;
    total.failures += tally.failures;
  }
  return total;
}

GameState copy_of(GameSlot& slot) {
  return slot.with([](std::optional<GameState>& game) { return *game; }).value();
}

// A command as the desktop window runs it: strictly typed arguments and the
// table's operation under the game lock.
Answer<Reply> desktop_call(GameSlot& slot, std::string_view name, std::vector<ArgValue> args) {
  const CommandEntry* entry = find_command(name);
  auto held = slot.with([&](std::optional<GameState>& game) { return entry->handler(game, args); });
  if (!held) return std::unexpected("state poisoned");
  return std::move(*held);
}

// The game after `advances` matchday advances made one after another.
GameState replay_advances(int advances) {
  GameSlot slot;
  EXPECT_TRUE(start_new_game(slot, harbour_town()).has_value());
  for (int i = 0; i < advances; ++i) EXPECT_TRUE(desktop_call(slot, "advance_day", {std::string("play")}));
  return copy_of(slot);
}

// Whether `holds` comes true within `limit`, looked at every 10 ms.
template <class Condition>
bool within(std::chrono::seconds limit, Condition holds) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// How long a test waits for what the server does at once, however busy the
// machine: far short of the patient deadlines.
constexpr std::chrono::seconds patience{30};

class RemoteLoad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(start_new_game(*game_, harbour_town()).has_value()); }

  TempFolder folder_;
  SharedGame game_ = make_shared_game();
};

TEST_F(RemoteLoad, SixtyFourClientsLoseAndDoubleNothing) {
  const GameState start = copy_of(*game_);
  RunningServer server(game_, folder_.path());
  const ClientTally total = run_browsers(server.port(), 64, 200, 16);
  EXPECT_EQ(total.failures, 0);
  EXPECT_EQ(total.ok_replies, 64 * 200);
  const GameState after = copy_of(*game_);
  EXPECT_EQ(after.rng_nonce, start.rng_nonce + static_cast<std::uint64_t>(total.advances));
  // Advances are all alike and reads change nothing, so whatever the order
  // the game must be the one these advances make one after another.
  const GameState expected = replay_advances(total.advances);
  EXPECT_EQ(after.day, expected.day);
  EXPECT_TRUE(after == expected);
}

// Loads that wait, here for the budget of the files read at once, which the
// test holds whole, take no more than three of the four workers: the
// player's get_state, asked once three wait and twice as many loads as
// there are workers are on their way, is answered meanwhile, and every load
// once the budget comes back. Were the fourth worker taken by a load too,
// the player would wait past the client's deadline.
TEST_F(RemoteLoad, CallsOnTheSavesFolderLeaveAWorkerForThePlayer) {
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "kept").has_value());
  RunningServer server(game_, folder_.path());
  std::optional<ByteBudget::Share> held = save_reading_budget().reserve(save_reading_budget_bytes);
  constexpr std::size_t loads = 8;
  std::vector<Response> loaded(loads);
  std::vector<std::thread> loaders;
  for (Response& reply : loaded) {
    loaders.emplace_back([&] { reply = fetch(server.port(), rpc_request(rpc_body("load_game", R"({"slot":"kept"})"))); });
  }
  while (save_reading_budget().waiting() < 3) std::this_thread::yield();
  EXPECT_TRUE(is_ok_reply(fetch(server.port(), rpc_request(rpc_body("get_state")))));
  held.reset();
  for (std::thread& loader : loaders) loader.join();
  for (const Response& reply : loaded) EXPECT_TRUE(is_ok_reply(reply)) << reply.body();
}

// A call made from `source` on a connection of its own, on a thread of its
// own, so that the test goes on while it waits for its answer.
class CallInFlight {
 public:
  CallInFlight(std::uint16_t port, std::string_view source, std::string body)
      : thread_([this, port, source = asio::ip::make_address_v4(source), body = std::move(body)] {
          HttpTestClient client(port, source);
          Response response;
          if (client.connected() && !client.round_trip(rpc_request(body), response)) response_ = std::move(response);
          answered_ = true;
        }) {}
  CallInFlight(const CallInFlight&) = delete;
  CallInFlight& operator=(const CallInFlight&) = delete;
  ~CallInFlight() { thread_.join(); }

  bool answered() const { return answered_; }
  // Once answered.
  const Response& response() const { return response_; }

 private:
  Response response_;
  std::atomic<bool> answered_{false};
  std::thread thread_;
};

// Loads of the slot "kept" that take every place the saves folder has, and
// wait there for the budget of the files read at once, which the test holds
// until it lets go.
class SavesFolderHeld {
 public:
  explicit SavesFolderHeld(std::uint16_t port) : held_(save_reading_budget().reserve(save_reading_budget_bytes)) {
    for (std::size_t i = 0; i < places; ++i) {
      loads_.push_back(std::make_unique<CallInFlight>(port, "127.0.0.1", rpc_body("load_game", R"({"slot":"kept"})")));
    }
  }
  bool in_place() const { return within(patience, [] { return save_reading_budget().waiting() == places; }); }
  // Lets the loads go on, and waits for their answers.
  void let_go() {
    held_.reset();
    loads_.clear();
  }

 private:
  static constexpr std::size_t places = 3;
  std::optional<ByteBudget::Share> held_;
  std::vector<std::unique_ptr<CallInFlight>> loads_;
};

struct LineCase {
  std::string_view what;
  int addresses;
  int each;
  int refused;
};

TEST_F(RemoteLoad, CallsPastTheSavesFoldersLineAreRefusedAtOnce) {
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "kept").has_value());
  const LineCase cases[] = {
      {"one address, one past its share of the line", 1, 9, 1},
      {"eleven addresses within their share, one past the whole line", 11, 3, 1},
  };
  for (const LineCase& line : cases) {
    RunningServer server(game_, folder_.path());
    SavesFolderHeld saves_folder(server.port());
    ASSERT_TRUE(saves_folder.in_place()) << line.what;
    std::vector<std::unique_ptr<CallInFlight>> calls;
    for (int address = 0; address < line.addresses; ++address) {
      const std::string source = "127.0.0." + std::to_string(2 + address);
      for (int i = 0; i < line.each; ++i) {
        calls.push_back(
            std::make_unique<CallInFlight>(server.port(), source, rpc_body("load_game", R"({"slot":"kept"})")));
      }
    }
    // Only a refusal is answered while the places are held: the line waits.
    const auto answered = [&] {
      return std::ranges::count_if(calls, [](const auto& call) { return call->answered(); });
    };
    ASSERT_TRUE(within(patience, [&] { return answered() >= line.refused; })) << line.what;
    EXPECT_EQ(answered(), line.refused) << line.what;
    for (const auto& call : calls) {
      if (!call->answered()) continue;
      EXPECT_EQ(call->response().result(), http::status::service_unavailable) << line.what;
      EXPECT_EQ(call->response().body(), R"({"error":"server busy","ok":false})") << line.what;
    }
    // The rest of the line is served once the places come back.
    saves_folder.let_go();
    int served = 0;
    for (auto& call : calls) {
      const bool refused = call->response().result() == http::status::service_unavailable;
      call.reset();
      served += refused ? 0 : 1;
    }
    EXPECT_EQ(served, line.addresses * line.each - line.refused) << line.what;
  }
}

TEST_F(RemoteLoad, ACallInLineGoesWithItsConnection) {
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "kept").has_value());
  {
    RunningServer server(game_, folder_.path());
    SavesFolderHeld saves_folder(server.port());
    ASSERT_TRUE(saves_folder.in_place());
    HttpTestClient leaving(server.port());
    Request request = rpc_request(rpc_body("save_game", R"({"slot":"gone"})"));
    request.set(http::field::host, "127.0.0.1");
    request.prepare_payload();
    ASSERT_FALSE(leaving.write(request));
    leaving.reset();
    saves_folder.let_go();
    // A call that came after it is served, and the server stops, which it
    // does only once every call it started has ended.
    EXPECT_TRUE(is_ok_reply(fetch(server.port(), rpc_request(rpc_body("save_game", R"({"slot":"after"})")))));
  }
  EXPECT_TRUE(std::filesystem::exists(save_slot_path(folder_.path(), "after")));
  EXPECT_FALSE(std::filesystem::exists(save_slot_path(folder_.path(), "gone")));
}

// Calls in line whose clients have gone leave it at once, so that they
// cannot fill it: once they have, the same address's next call takes a place
// in line rather than being refused for the share that the dead calls hold.
TEST_F(RemoteLoad, CallsWhoseClientsLeftDoNotKeepTheirPlaceInLine) {
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "kept").has_value());
  RunningServer server(game_, folder_.path(), patient_limits);
  SavesFolderHeld saves_folder(server.port());
  ASSERT_TRUE(saves_folder.in_place());
  const auto source = asio::ip::make_address_v4("127.0.0.2");
  Request request = rpc_request(rpc_body("load_game", R"({"slot":"kept"})"));
  request.set(http::field::host, "127.0.0.1");
  request.prepare_payload();
  {
    std::vector<std::unique_ptr<HttpTestClient>> leaving;
    for (std::size_t i = 0; i < saves_folder_bounds.waiting_per_address; ++i) {
      leaving.push_back(std::make_unique<HttpTestClient>(server.port(), source));
      ASSERT_FALSE(leaving.back()->write(request));
    }
    // The address's share of the line is full of these calls: the next is refused.
    CallInFlight past_share(server.port(), "127.0.0.2", rpc_body("load_game", R"({"slot":"kept"})"));
    ASSERT_TRUE(within(patience, [&] { return past_share.answered(); }));
    ASSERT_EQ(past_share.response().result(), http::status::service_unavailable);
    for (const auto& client : leaving) client->reset();
  }
  // A call in line is answered only once the places come back, and a refused
  // one at once; so the first call that stays unanswered for a while has
  // found a place, which the calls that left kept for as long as they stayed.
  std::unique_ptr<CallInFlight> in_line;
  ASSERT_TRUE(within(patience, [&] {
    in_line = std::make_unique<CallInFlight>(server.port(), "127.0.0.2", rpc_body("load_game", R"({"slot":"kept"})"));
    return !within(std::chrono::seconds(5), [&] { return in_line->answered(); });
  })) << "every call of the address was refused";
  saves_folder.let_go();
  in_line.reset();
}

// Four addresses flood the saves folder, each from ten connections that send
// their next call as soon as they have an answer, far more than the line
// holds; a player at another address saves, lists and loads meanwhile, and
// is never refused.
TEST_F(RemoteLoad, AFloodFromAFewAddressesNeverRefusesThePlayer) {
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "kept").has_value());
  RunningServer server(game_, folder_.path(), patient_limits);
  std::atomic<bool> player_done = false;
  std::atomic<int> attackers_refused = 0;
  std::vector<std::thread> attackers;
  for (int address = 0; address < 4; ++address) {
    for (int connection = 0; connection < 10; ++connection) {
      attackers.emplace_back([&, source = "127.0.0." + std::to_string(10 + address)] {
        HttpTestClient client(server.port(), asio::ip::make_address_v4(source));
        for (int call = 0; call < 2000 && !player_done && client.connected(); ++call) {
          Response response;
          if (client.round_trip(rpc_request(rpc_body("load_game", R"({"slot":"kept"})")), response)) break;
          if (response.result() == http::status::service_unavailable) ++attackers_refused;
        }
      });
    }
  }
  // The line is full once calls are refused.
  ASSERT_TRUE(within(patience, [&] { return attackers_refused > 0; }));
  HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.3"));
  const std::string player_calls[] = {
      rpc_body("save_game", R"({"slot":"player"})"),
      rpc_body("list_saves"),
      rpc_body("load_game", R"({"slot":"player"})"),
  };
  for (int round = 0; round < 4; ++round) {
    for (const std::string& body : player_calls) {
      Response response;
      ASSERT_FALSE(player.round_trip(rpc_request(body), response)) << body;
      EXPECT_TRUE(is_ok_reply(response)) << body << " answered " << response.body();
    }
  }
  player_done = true;
  for (std::thread& attacker : attackers) attacker.join();
}

// A client that has sent its call and ended its sending still reads: its
// call keeps its place in line, is answered, and a save is written.
TEST_F(RemoteLoad, ACallWhoseClientEndedItsSendingIsAnswered) {
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "kept").has_value());
  constexpr std::string_view calls[] = {R"({"command":"list_saves"})",
                                        R"({"command":"load_game","args":{"slot":"kept"}})",
                                        R"({"command":"save_game","args":{"slot":"ended"}})"};
  for (std::string_view call : calls) {
    RunningServer server(game_, folder_.path());
    SavesFolderHeld saves_folder(server.port());
    ASSERT_TRUE(saves_folder.in_place()) << call;
    HttpTestClient ended(server.port());
    Request request = rpc_request(std::string(call));
    request.set(http::field::host, "127.0.0.1");
    request.prepare_payload();
    ASSERT_FALSE(ended.write(request)) << call;
    ASSERT_FALSE(ended.shut_down_sending()) << call;
    // Time for the server to see the end of the sending while the call
    // waits in line; a busy machine that takes longer only lets the call
    // reach its turn first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    saves_folder.let_go();
    Response response;
    EXPECT_FALSE(ended.read(response)) << call;
    EXPECT_TRUE(is_ok_reply(response)) << call << ": " << response.body();
  }
  EXPECT_TRUE(std::filesystem::exists(save_slot_path(folder_.path(), "ended")));
}

TEST_F(RemoteLoad, FaultyAndIdleClientsDoNotStopTheServer) {
  // Short enough that the idle clients are closed well within their own
  // deadline, and long enough that a busy machine sends a fresh
  // connection's request in time; a request that finds a kept-alive
  // connection closed goes again, as a browser's does.
  RunningServer server(game_, folder_.path(),
                       ConnectionLimits{.head_time = std::chrono::seconds(2), .body_time = std::chrono::seconds(2)});
  const std::uint16_t port = server.port();
  std::vector<std::unique_ptr<HttpTestClient>> idle;
  for (int i = 0; i < 8; ++i) idle.push_back(std::make_unique<HttpTestClient>(port));
  for (int i = 0; i < 4; ++i) {
    idle.push_back(std::make_unique<HttpTestClient>(port));
    idle.back()->write_raw("POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  for (int i = 0; i < 8; ++i) {
    HttpTestClient mid_body(port);
    mid_body.write_raw("POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n{\"command\"");
    mid_body.close();
    HttpTestClient mid_reply(port);
    Request request = rpc_request(rpc_body("get_state"));
    request.set(http::field::host, "127.0.0.1");
    request.prepare_payload();
    mid_reply.write(request);
    mid_reply.close();
  }
  // Twelve sockets sit idle or half-sent, yet every call of another client
  // is answered, and the server closes all twelve. How soon a new client is
  // answered beside idle sockets is a figure of the benchmarks.
  const ClientTally browser = play_as_browser(port, 0, 50, 5);
  EXPECT_EQ(browser.failures, 0);
  EXPECT_EQ(browser.ok_replies, 50);
  for (auto& client : idle) EXPECT_TRUE(client->closed_by_server());
  EXPECT_FALSE(game_->poisoned());
  EXPECT_TRUE(is_ok_reply(fetch(port, rpc_request(rpc_body("get_state")))));
}

// Whether the server has closed the connection: reading would not block.
bool closed_by_server(tcp::socket& socket) {
  char byte;
  boost::system::error_code error;
  socket.non_blocking(true);
  socket.read_some(asio::buffer(&byte, 1), error);
  return error != asio::error::would_block;
}

// Whether the server answers one request on the connection, within the
// client's deadline. The answer to OPTIONS is a head alone.
bool answered_once(tcp::socket& socket) {
  constexpr std::string_view request = "OPTIONS /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  boost::system::error_code error;
  asio::write(socket, asio::buffer(request), error);
  std::string answer;
  while (!error && !answer.ends_with("\r\n\r\n")) {
    pollfd readable{socket.native_handle(), POLLIN, 0};
    constexpr int deadline_ms = std::chrono::milliseconds(client_deadline).count();
    if (poll(&readable, 1, deadline_ms) != 1) return false;
    std::array<char, 256> bytes;
    answer.append(bytes.data(), socket.read_some(asio::buffer(bytes), error));
  }
  return !error && answer.starts_with("HTTP/1.1 204 ");
}

TEST_F(RemoteLoad, AThousandIdleSocketsLeaveRoomForANewClientAndHoldLittle) {
  constexpr int idle_count = 1000;
  // All from this process's own address, which holds 64 places at most, well
  // within the 256 of the whole server.
  constexpr int kept = 64;
  // This process holds both ends of every connection the server keeps.
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  RunningServer server(game_, folder_.path(), patient_limits);
  // Accepting is asynchronous: a connect returns before the server has taken
  // the connection in, let alone marked it idle. So each is answered once
  // and kept alive, as a browser's is, before the next connects: the server
  // has taken them in one by one in this order, which makes the first the
  // oldest, and each has waited idle for its next request since 64 answers
  // before the newcomer that takes its place, however busy the machine.
  asio::io_context io;
  std::vector<tcp::socket> idle;
  for (int i = 0; i < idle_count; ++i) {
    idle.emplace_back(io);
    boost::system::error_code error;
    idle.back().connect(loopback(server.port()), error);
    ASSERT_FALSE(error) << i << ": " << error.message();
    ASSERT_TRUE(answered_once(idle.back())) << i;
  }

  // Each newcomer past the address's 64 took the place of one of them, the
  // oldest idle one: the first 936 have closed, and the newest 64 are still
  // served.
  const auto closed_of = [&](int from, int to) {
    return std::count_if(idle.begin() + from, idle.begin() + to, closed_by_server);
  };
  EXPECT_TRUE(within(patience, [&] { return closed_of(0, idle_count) >= idle_count - kept; }))
      << closed_of(0, idle_count) << " closed";
  EXPECT_EQ(closed_of(0, idle_count - kept), idle_count - kept) << "of the oldest " << idle_count - kept;
  EXPECT_EQ(closed_of(idle_count - kept, idle_count), 0) << "of the newest " << kept;

  // With the server full of idle connections, a new client still gets its
  // answer, long before any of them reaches its deadline, and the oldest
  // gives way to it once more. How soon is a figure of the benchmarks.
  EXPECT_TRUE(is_ok_reply(fetch(server.port(), rpc_request(rpc_body("get_state")))));
  EXPECT_TRUE(within(patience, [&] { return closed_of(0, idle_count) >= idle_count - kept + 1; }));
  EXPECT_EQ(closed_of(idle_count - kept, idle_count - kept + 1), 1) << "the oldest of the newest " << kept;
}

// What the system holds on the server's side of the connection between
// `server_port` and the client's `client_port`, as /proc/net/tcp shows its
// queues; nothing when the connection is not listed.
struct ServerQueues {
  // Sent by the server, not yet taken by the client.
  std::size_t unsent = 0;
  // Sent by the client, not yet read by the server.
  std::size_t unread = 0;
};

std::optional<ServerQueues> server_queues(std::uint16_t server_port, std::uint16_t client_port) {
  const auto port_of = [](const std::string& address) {
    return std::stoul(address.substr(address.find(':') + 1), nullptr, 16);
  };
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (port_of(local) != server_port || port_of(remote) != client_port) continue;
    const std::size_t colon = queues.find(':');
    return ServerQueues{.unsent = std::stoul(queues.substr(0, colon), nullptr, 16),
                        .unread = std::stoul(queues.substr(colon + 1), nullptr, 16)};
  }
  return std::nullopt;
}

std::optional<std::size_t> server_unsent_bytes(std::uint16_t server_port, std::uint16_t client_port) {
  const auto queues = server_queues(server_port, client_port);
  return queues ? std::optional(queues->unsent) : std::nullopt;
}

TEST_F(RemoteLoad, AReaderThatNeverReadsHoldsABoundedSendBuffer) {
  RunningServer server(game_, folder_.path());
  const std::string get_state = rpc_body("get_state");
  const std::size_t reply_bytes = fetch(server.port(), rpc_request(get_state)).body().size();
  ASSERT_GT(reply_bytes, 0u);
  // Replies enough to fill twice over the 4 MiB to which the system grows
  // the buffer of a connection whose client does not read.
  const std::size_t requests = 2 * 4 * 1024 * 1024 / reply_bytes + 1;
  std::string pipelined;
  for (std::size_t i = 0; i < requests; ++i) {
    pipelined += "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(get_state.size()) +
                 "\r\n\r\n" + get_state;
  }
  asio::io_context io;
  tcp::socket reader(io);
  boost::system::error_code error;
  reader.connect(loopback(server.port()), error);
  ASSERT_FALSE(error) << error.message();
  asio::write(reader, asio::buffer(pipelined), error);
  ASSERT_FALSE(error) << error.message();
  const std::uint16_t client_port = reader.local_endpoint().port();
  // The server writes until the buffer is full, and then the count stays
  // put, looked at every 10 ms, 20 times running.
  std::optional<std::size_t> unsent;
  int unchanged = 0;
  ASSERT_TRUE(within(patience, [&] {
    const auto now = server_unsent_bytes(server.port(), client_port);
    unchanged = now && *now > 0 && now == unsent ? unchanged + 1 : 0;
    unsent = now;
    return unchanged >= 20;
  }));
  // The system keeps twice what it was asked for, and a write may pass
  // that by a packet.
  EXPECT_LE(*unsent, 4 * static_cast<std::size_t>(connection_send_buffer_bytes));
}

// What the server counts beside a reply for the socket that holds it back:
// the send and receive buffers it asks for, as a socket of this machine is
// given them.
std::size_t socket_bytes() {
  asio::io_context io;
  tcp::socket probe(io);
  probe.open(tcp::v4());
  probe.set_option(asio::socket_base::send_buffer_size(connection_send_buffer_bytes));
  probe.set_option(asio::socket_base::receive_buffer_size(connection_receive_buffer_bytes));
  asio::socket_base::send_buffer_size send_buffer;
  asio::socket_base::receive_buffer_size receive_buffer;
  probe.get_option(send_buffer);
  probe.get_option(receive_buffer);
  return static_cast<std::size_t>(send_buffer.value() + receive_buffer.value());
}

// Whether the server has dropped the connection: a reset is in, whatever
// the client left unread.
bool reset_by_server(tcp::socket& socket) {
  pollfd polled{socket.native_handle(), 0, 0};
  return poll(&polled, 1, 0) == 1 && (polled.revents & (POLLERR | POLLHUP)) != 0;
}

std::string set_tactics_body(std::uint64_t team_id, int tempo, int pressing) {
  return rpc_body("set_tactics", R"({"team_id":)" + std::to_string(team_id) +
                                     R"(,"tactics":{"formation":"4-4-2","mentality":"balanced","pressing":)" +
                                     std::to_string(pressing) + R"(,"defensive_line":50,"tempo":)" +
                                     std::to_string(tempo) + R"(,"width":50}})");
}

// Readers that never read, each sent views of its own, until the server
// holds more for them than its total: two and a half views with their
// sockets. It drops them, the heaviest first, so that no more than two hold
// a view at once, and a player who reads is answered meanwhile.
TEST_F(RemoteLoad, PastTheHeldTotalNonReadersAreDroppedAndAReaderAnswered) {
  constexpr int readers = 8;
  const std::uint64_t team_id =
      game_->with([](std::optional<GameState>& game) { return game->player_team_u16; }).value();
  // Measured before the server starts, on a game like the one it serves.
  std::size_t view_bytes = 0;
  {
    RunningServer measuring(game_, folder_.path());
    view_bytes = fetch(measuring.port(), rpc_request(set_tactics_body(team_id, 0, 0))).body().size();
  }
  ASSERT_GT(view_bytes, 0u);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = (view_bytes + socket_bytes()) * 5 / 2;
  RunningServer server(game_, folder_.path(), limits);
  HttpTestClient player(server.port());
  ASSERT_TRUE(player.connected());

  // Enough requests to fill twice over what the system holds between the
  // server and a reader whose receive buffer is as small as it allows.
  const int requests = 2 + static_cast<int>(4 * connection_send_buffer_bytes / view_bytes);
  asio::io_context io;
  std::vector<tcp::socket> silent;
  for (int reader = 0; reader < readers; ++reader) {
    tcp::socket& socket = silent.emplace_back(io);
    boost::system::error_code error;
    socket.open(tcp::v4(), error);
    if (!error) socket.set_option(asio::socket_base::receive_buffer_size(1), error);
    if (!error) socket.connect(loopback(server.port()), error);
    ASSERT_FALSE(error) << error.message();
    std::string pipelined;
    for (int i = 0; i < requests; ++i) {
      const std::string body = set_tactics_body(team_id, reader, i % 101);
      pipelined += "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\n\r\n" + body;
    }
    asio::write(socket, asio::buffer(pipelined), error);
    ASSERT_FALSE(error) << error.message();
  }
  const auto dropped = [&] { return std::ranges::count_if(silent, reset_by_server); };
  EXPECT_TRUE(within(patience, [&] { return dropped() >= readers - 2; })) << dropped() << " dropped";

  Response response;
  ASSERT_FALSE(player.round_trip(rpc_request(rpc_body("get_state")), response));
  EXPECT_TRUE(is_ok_reply(response));
  EXPECT_FALSE(game_->poisoned());
}

// The name of the largest interface file, the script bundle.
std::string_view largest_interface_file() {
  return std::ranges::max(interface_files(), {}, &InterfaceFile::size).name;
}

// Readers that never read, each asking twice for the script bundle with a
// body of 900 KiB that the server reads and has no use for, the second
// time once the first answer has filled what the system holds between
// them, if it did not on its own. While the answer waits, what the server
// holds is the answer, which the readers share, and each connection's read
// buffer, not the bodies: those went once read.
TEST_F(RemoteLoad, ARequestsBodyGoesOnceItIsRead) {
  constexpr int readers = 8;
  constexpr std::size_t body_bytes = 900 * 1024;
  RunningServer server(game_, folder_.path(), patient_limits);
  const std::string head = "GET /" + std::string(largest_interface_file()) +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body_bytes) + "\r\n\r\n";
  const std::string body(body_bytes, 'x');
  const std::array requests = {asio::buffer(head), asio::buffer(body), asio::buffer(head), asio::buffer(body)};
  asio::io_context io;
  std::vector<tcp::socket> silent;
  silent.reserve(readers);
  const std::size_t before = testing_support::allocated_bytes();
  for (int reader = 0; reader < readers; ++reader) {
    tcp::socket& socket = silent.emplace_back(io);
    boost::system::error_code error;
    socket.open(tcp::v4(), error);
    if (!error) socket.set_option(asio::socket_base::receive_buffer_size(1), error);
    if (!error) socket.connect(loopback(server.port()), error);
    ASSERT_FALSE(error) << error.message();
    // The second request may wait to be read until the test is over.
    asio::async_write(socket, requests, [](boost::system::error_code, std::size_t) {});
  }
  std::thread writing([&] { io.run(); });
  const auto answers_wait = [&] {
    return std::ranges::all_of(silent, [&](tcp::socket& socket) {
      return server_unsent_bytes(server.port(), socket.local_endpoint().port()).value_or(0) > 0;
    });
  };
  std::size_t grown = 0;
  EXPECT_TRUE(within(patience, [&] {
    grown = testing_support::allocated_bytes() - before;
    return answers_wait() && grown < readers * body_bytes / 2;
  })) << grown << " bytes held for " << readers << " readers";
  for (tcp::socket& socket : silent) ::shutdown(socket.native_handle(), SHUT_RDWR);
  writing.join();
}

// A socket connected to the server from another loopback address: Linux
// answers the whole of 127/8 on loopback.
boost::system::error_code connect_from(tcp::socket& socket, std::string_view source, std::uint16_t port) {
  boost::system::error_code error;
  socket.open(tcp::v4(), error);
  if (!error) socket.bind({asio::ip::make_address_v4(source), 0}, error);
  if (!error) socket.connect(loopback(port), error);
  return error;
}

TEST_F(RemoteLoad, SlowSendersFromOneAddressLeaveRoomForAnother) {
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  RunningServer server(game_, folder_.path(), patient_limits);
  asio::io_context io;
  std::vector<tcp::socket> slow;
  // Each announces a body and sends one byte of it: the body deadline runs
  // for the whole body, so this holds its place as long as a trickle would.
  // Bytes that wait unread already tell the server the connection is not
  // idle, so none needs to have been read before the player comes.
  const std::string started = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n{";
  for (int i = 0; i < 256; ++i) {
    slow.emplace_back(io);
    ASSERT_FALSE(connect_from(slow.back(), "127.0.0.2", server.port())) << i;
    // Refused connections fail to take it; that is for the server to decide.
    boost::system::error_code ignored;
    asio::write(slow.back(), asio::buffer(started), ignored);
  }
  EXPECT_TRUE(is_ok_reply(fetch(server.port(), rpc_request(rpc_body("get_state")))));
}

// Holds the game, as a long command of the window's would, until let go.
class GameHeld {
 public:
  explicit GameHeld(GameSlot& game)
      : holder_([this, &game] {
          game.with([this](std::optional<GameState>&) {
            held_ = true;
            // Asleep until let go, so that it does not count as work in hand.
            let_go_.wait(false);
          });
        }) {
    while (!held_) std::this_thread::yield();
  }
  GameHeld(const GameHeld&) = delete;
  GameHeld& operator=(const GameHeld&) = delete;
  ~GameHeld() { let_go(); }

  void let_go() {
    let_go_ = true;
    let_go_.notify_one();
    if (holder_.joinable()) holder_.join();
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> let_go_{false};
  std::thread holder_;
};

// Whether every thread of this process but the caller sleeps, so that the
// server has done all it can until something wakes it: what it read has
// gone as far as it goes, not only out of the system's buffers.
bool others_asleep() {
  const std::string caller = std::to_string(::gettid());
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == caller) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name, which is in parentheses and may hold any byte.
    const std::size_t name_end = line.rfind(')');
    if (name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] != 'S') return false;
  }
  return !error;
}

// Whether the server has read all that the client at `client_port` sent it.
bool read_by_server(std::uint16_t server_port, std::uint16_t client_port) {
  const auto queues = server_queues(server_port, client_port);
  return queues && queues->unread == 0;
}

// The pressing of the team's tactics in a reply that carries the game view.
std::optional<int> pressing_in(const Response& reply, std::uint64_t team_id) {
  const Json parsed = Json::parse(reply.body(), nullptr, false);
  if (!parsed.is_object() || !parsed.contains("data") || !parsed["data"].contains("squads")) return std::nullopt;
  for (const Json& squad : parsed["data"]["squads"]) {
    if (squad.value("team_id", std::uint64_t{0}) == team_id) return squad["tactics"].value("pressing", -1);
  }
  return std::nullopt;
}

// Game commands that wait for the game hold no worker: while the game is
// held, every call of a flood from one address is read, and so is a
// player's from another, sent after them all. Once the game is free, the
// player's call goes ahead of theirs but for the few already under way, more
// of them on a loaded machine: theirs run in the order they came, each
// setting a pressing of its own, so the view the player is sent tells how
// many ran before. In one line for all, every one of them would.
TEST_F(RemoteLoad, GameCommandsWaitForTheGameInTurnsByAddressHoldingNoWorker) {
  constexpr int flood = 40;
  const std::uint64_t team_id =
      game_->with([](std::optional<GameState>& game) { return game->player_team_u16; }).value();
  RunningServer server(game_, folder_.path(), patient_limits);
  GameHeld held(*game_);
  std::vector<std::unique_ptr<HttpTestClient>> flooding;
  for (int i = 0; i < flood; ++i) {
    HttpTestClient& client =
        *flooding.emplace_back(std::make_unique<HttpTestClient>(server.port(), asio::ip::make_address_v4("127.0.0.2")));
    ASSERT_TRUE(client.connected()) << i;
    ASSERT_FALSE(client.send(rpc_request(set_tactics_body(team_id, 50, i)))) << i;
    // Read before the next is sent, so that they come in this order.
    ASSERT_TRUE(within(patience, [&] { return read_by_server(server.port(), client.local_port()); })) << "call " << i << " unread";
  }
  HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.3"));
  ASSERT_TRUE(player.connected());
  ASSERT_FALSE(player.send(rpc_request(rpc_body("get_state"))));
  ASSERT_TRUE(within(patience, [&] { return read_by_server(server.port(), player.local_port()); })) << "the player's call unread";
  // Read, and then taken in line: twice running, nothing is left in hand.
  int quiet = 0;
  ASSERT_TRUE(within(patience, [&] { return (quiet = others_asleep() ? quiet + 1 : 0) >= 2; })) << "the server never rested";
  held.let_go();

  Response seen;
  ASSERT_FALSE(player.read(seen));
  ASSERT_TRUE(is_ok_reply(seen)) << seen.body();
  const std::optional<int> last_pressing = pressing_in(seen, team_id);
  ASSERT_TRUE(last_pressing.has_value());
  EXPECT_LT(*last_pressing, flood / 2) << "calls of the flood that ran before the player's";
  for (auto& client : flooding) {
    Response reply;
    EXPECT_FALSE(client->read(reply));
    EXPECT_TRUE(is_ok_reply(reply)) << reply.body();
  }
}

// What parsing `body` builds, as the allocator counts it.
std::size_t parsed_bytes(std::string_view body) {
  MemoryAccount account(std::numeric_limits<std::ptrdiff_t>::max());
  const ChargingTo charging(account);
  const auto parsed = json::parse(body);
  return static_cast<std::size_t>(account.held());
}

struct InLineCase {
  std::string_view what;
  std::string args;
};

// A call waiting in line holds what parsing its body built, which counts
// against what the server may hold for its clients: a long text about its
// own size, a list of small values many times its text. Past the total,
// calls in line that stalled are dropped, while a player's call, small
// beside theirs, is answered once the game is free.
TEST_F(RemoteLoad, CallsInLineHoldWhatParsingThemBuiltAgainstTheTotal) {
  constexpr int flood = 12;
  std::string small_values = "[";
  for (int i = 0; i < 16'000; ++i) small_values += "{},";
  small_values += "{}]";
  const InLineCase cases[] = {
      {"a text of 900 KiB", R"({"unused":")" + std::string(900 * 1024, 'x') + R"("})"},
      {"16,000 empty objects", R"({"unused":)" + small_values + "}"},
  };
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = std::size_t{4} << 20;
  for (const InLineCase& in_line : cases) {
    const std::string body = rpc_body("get_state", in_line.args);
    const std::size_t fit = limits.held_bytes / parsed_bytes(body);
    RunningServer server(game_, folder_.path(), limits);
    GameHeld held(*game_);
    const std::string request =
        "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    asio::io_context io;
    std::vector<tcp::socket> flooding;
    for (int i = 0; i < flood; ++i) {
      tcp::socket& socket = flooding.emplace_back(io);
      ASSERT_FALSE(connect_from(socket, "127.0.0.2", server.port())) << in_line.what << " " << i;
      boost::system::error_code error;
      asio::write(socket, asio::buffer(request), error);
      ASSERT_FALSE(error) << error.message();
      // Read, or dropped, before the next is sent, so that the calls in line
      // and not the bodies being read are what fills the total.
      const std::uint16_t client_port = socket.local_endpoint().port();
      ASSERT_TRUE(within(patience, [&] {
        return reset_by_server(socket) || read_by_server(server.port(), client_port);
      })) << in_line.what << ": call " << i << " unread";
    }
    // Of the calls that wait, beside the three whose turn came, no more than
    // fit in the total stay.
    const auto dropped = [&] { return std::ranges::count_if(flooding, reset_by_server); };
    EXPECT_TRUE(within(patience, [&] { return dropped() >= flood - 3 - static_cast<int>(fit); }))
        << in_line.what << ": " << dropped() << " dropped, " << fit << " fit";

    HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.3"));
    ASSERT_TRUE(player.connected());
    ASSERT_FALSE(player.send(rpc_request(rpc_body("get_state"))));
    held.let_go();
    Response response;
    ASSERT_FALSE(player.read(response));
    EXPECT_TRUE(is_ok_reply(response)) << in_line.what;
  }
}

// What each connection of an attack sends once it is connected.
enum class Opening {
  // Nothing: it waits for the server to drop it.
  nothing,
  // A head that announces a body, and the body's first byte: the body
  // deadline runs for the whole body, so it holds its place as long as a
  // body sent a byte a second would.
  trickling_body,
  // Requests for the game view, one behind another, whose replies it never
  // reads. Its receive buffer is as small as the system allows, and the
  // segments it asks for as small as a path may have them, so the server's
  // send buffer stays small too and the first reply fills it.
  unread_replies,
  // A head that announces a body at the cap, and a quarter of that body.
  announced_body,
};

struct AttackCase {
  std::string_view what;
  int addresses;
  int each;
  Opening opening;
  // How long after his connection opens the player sends his request.
  std::chrono::milliseconds player_late{0};
};

// Connections to the server from the loopback addresses 127.0.0.2 on,
// `each` from every one, on a thread of their own while the attack lasts.
// Each sends its opening once connected; every one but a slow reader
// connects again as soon as the server drops it.
class Attack {
 public:
  Attack(std::uint16_t port, const AttackCase& attack)
      : port_(port), opening_(opening_bytes(attack.opening)), reads_(attack.opening != Opening::unread_replies) {
    for (int address = 0; address < attack.addresses; ++address) {
      const asio::ip::address_v4 source(0x7f000002u + static_cast<std::uint32_t>(address));
      for (int i = 0; i < attack.each; ++i) {
        connect(connections_.emplace_back(std::make_shared<Connection>(io_, source)));
      }
    }
    thread_ = std::thread([this] { io_.run(); });
  }
  Attack(const Attack&) = delete;
  Attack& operator=(const Attack&) = delete;
  ~Attack() {
    io_.stop();
    thread_.join();
  }

  // Whether every connection is in place within `patience`: connected,
  // its opening sent, and a slow reader's answered or dropped by the server,
  // so that none of what the attack asked of the game still waits.
  bool in_place() const {
    return within(patience, [this] { return in_place_ >= connections_.size(); });
  }

  // How many times a connection was closed by the server, or answered, and
  // connected again.
  std::size_t reopened() const { return reopened_; }

 private:
  struct Connection {
    Connection(asio::io_context& io, asio::ip::address_v4 source) : socket(io), source(source) {}
    tcp::socket socket;
    asio::ip::address_v4 source;
    char byte = 0;
    bool sent = false;
  };

  static std::string opening_bytes(Opening opening) {
    const std::string get_state = rpc_body("get_state");
    switch (opening) {
      case Opening::nothing:
        return {};
      case Opening::trickling_body:
        return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n{";
      case Opening::unread_replies: {
        std::string requests;
        for (int i = 0; i < unread_requests; ++i) {
          requests += "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(get_state.size()) +
                      "\r\n\r\n" + get_state;
        }
        return requests;
      }
      case Opening::announced_body:
        return "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(max_body_bytes) +
               "\r\n\r\n" + std::string(max_body_bytes / 4, ' ');
    }
    return {};
  }

  void connect(const std::shared_ptr<Connection>& connection) {
    boost::system::error_code error;
    connection->socket = tcp::socket(io_);
    connection->socket.open(tcp::v4(), error);
    if (!error && !reads_) connection->socket.set_option(asio::socket_base::receive_buffer_size(1), error);
    if (!error && !reads_ && setsockopt(connection->socket.native_handle(), IPPROTO_TCP, TCP_MAXSEG,
                                        &smallest_segment, sizeof smallest_segment) != 0) {
      return;
    }
    if (!error) connection->socket.bind({connection->source, 0}, error);
    if (error) return;
    connection->socket.async_connect(loopback(port_), [this, connection](boost::system::error_code connected) {
      if (connected) return;
      asio::async_write(connection->socket, asio::buffer(opening_),
                        [this, connection](boost::system::error_code, std::size_t) { on_opening_sent(connection); });
    });
  }

  void on_opening_sent(const std::shared_ptr<Connection>& connection) {
    if (!reads_) {
      connection->socket.async_wait(tcp::socket::wait_read, [this](boost::system::error_code) { ++in_place_; });
      return;
    }
    if (!std::exchange(connection->sent, true)) ++in_place_;
    connection->socket.async_read_some(asio::buffer(&connection->byte, 1),
                                       [this, connection](boost::system::error_code, std::size_t) {
                                         connection->socket.close();
                                         ++reopened_;
                                         connect(connection);
                                       });
  }

  static constexpr int unread_requests = 4;
  // The segment size every IPv4 path takes.
  static constexpr int smallest_segment = 536;

  std::uint16_t port_;
  std::string opening_;
  bool reads_;
  asio::io_context io_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::atomic<std::size_t> in_place_{0};
  std::atomic<std::size_t> reopened_{0};
  std::thread thread_;
};

TEST_F(RemoteLoad, AFewAddressesCannotTakeEveryPlace) {
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  using std::chrono::milliseconds;
  const AttackCase attacks[] = {
      {"4 addresses, 64 trickling bodies each", 4, 64, Opening::trickling_body},
      {"16 addresses, 16 trickling bodies each", 16, 16, Opening::trickling_body},
      {"4 addresses, 64 slow readers each", 4, 64, Opening::unread_replies},
      {"16 addresses, 16 slow readers each", 16, 16, Opening::unread_replies},
      {"4 addresses, 64 idle connections each", 4, 64, Opening::nothing},
      {"8 addresses, 64 idle connections each, the player's request 100 ms late", 8, 64, Opening::nothing,
       milliseconds(100)},
  };
  // Answered at all: a server that let the attack take every place refuses
  // the player, and one that kept him waiting for a place would do so until
  // an attacker's patient deadline, long past his own. How soon he is
  // answered is a figure of the benchmarks.
  const auto answered = [](HttpTestClient& client, milliseconds late) {
    std::this_thread::sleep_for(late);
    Response response;
    return !client.round_trip(rpc_request(rpc_body("get_state")), response) && is_ok_reply(response);
  };
  for (const AttackCase& attack : attacks) {
    RunningServer server(game_, folder_.path(), patient_limits);
    HttpTestClient keep_alive(server.port());
    ASSERT_TRUE(answered(keep_alive, milliseconds(0))) << attack.what;
    Attack attacker(server.port(), attack);
    ASSERT_TRUE(attacker.in_place()) << attack.what;
    HttpTestClient player(server.port());
    EXPECT_TRUE(answered(player, attack.player_late)) << attack.what;
    EXPECT_TRUE(answered(keep_alive, milliseconds(0))) << attack.what;
  }
}

// Puts long items at the head of the inbox, as many as the game view shows,
// so that the view grows by about `bytes`.
void lengthen_the_inbox(GameSlot& game, std::size_t bytes) {
  constexpr std::size_t shown = 50;
  const InboxItem item{.day = 0, .title = "Notice", .body = std::string(bytes / shown, 'x'), .kind = "system"};
  game.with([&](std::optional<GameState>& state) { state->inbox.insert(state->inbox.begin(), shown, item); });
}

// The content of get_state's reply as a client reads it at about 50 KB/s,
// a tenth each 100 ms, as a phone on a weak link does, through a receive
// buffer small enough that it takes in little more than it reads; nothing
// when the server closed the connection first, or sent nothing for a
// client's deadline.
std::optional<std::string> read_get_state_slowly(std::uint16_t port) {
  constexpr std::size_t bytes_per_second = 50'000;
  constexpr auto pace = std::chrono::milliseconds(100);
  constexpr std::string_view head_end = "\r\n\r\n";
  constexpr std::string_view length_field = "Content-Length: ";
  const std::string body = rpc_body("get_state");
  const std::string request =
      "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  asio::io_context io;
  tcp::socket reader(io);
  boost::system::error_code error;
  reader.open(tcp::v4(), error);
  if (!error) reader.set_option(asio::socket_base::receive_buffer_size(16 * 1024), error);
  if (!error) reader.connect(loopback(port), error);
  if (!error) asio::write(reader, asio::buffer(request), error);
  std::vector<char> piece(bytes_per_second / 10);
  std::string received;
  std::optional<std::size_t> whole;
  while (!error && (!whole || received.size() < *whole)) {
    pollfd readable{reader.native_handle(), POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(client_deadline).count())) != 1) break;
    received.append(piece.data(), reader.read_some(asio::buffer(piece), error));
    const std::size_t head = received.find(head_end);
    const std::size_t length = received.find(length_field);
    if (!whole && head != std::string::npos && length < head) {
      whole = head + head_end.size() + std::stoul(received.substr(length + length_field.size()));
    }
    std::this_thread::sleep_for(pace);
  }
  if (!whole || received.size() != *whole) return std::nullopt;
  return received.substr(received.find(head_end) + head_end.size());
}

bool is_ok_body(std::string_view body) { return body.starts_with(R"({"data":)") && body.ends_with(R"(,"ok":true})"); }

// A client that reads a large reply slowly, while clients that announce
// bodies at the cap and send a quarter of them fill what the server may
// hold for its clients, time and again: they stall, and are closed, but
// the reader takes its reply as it goes, so it is never the one closed.
TEST_F(RemoteLoad, AClientReadingSlowlyGetsItsWholeReplyWhileHoldersFillTheTotal) {
  lengthen_the_inbox(*game_, 250 * 1024);
  std::size_t view_bytes = 0;
  {
    RunningServer measuring(game_, folder_.path());
    view_bytes = fetch(measuring.port(), rpc_request(rpc_body("get_state"))).body().size();
  }
  ASSERT_GT(view_bytes, 250u * 1024);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = view_bytes + socket_bytes() + max_body_bytes / 2;
  RunningServer server(game_, folder_.path(), limits);
  Attack holders(server.port(), {"", 4, 8, Opening::announced_body});
  ASSERT_TRUE(holders.in_place());
  const std::optional<std::string> reply = read_get_state_slowly(server.port());
  ASSERT_TRUE(reply.has_value()) << "the reader was closed";
  EXPECT_EQ(reply->size(), view_bytes);
  EXPECT_TRUE(is_ok_body(*reply));
  EXPECT_GT(holders.reopened(), 0u) << "no holder was ever closed";
}

// A reply's deadline runs from the last piece its client took, so that a
// client that reads slowly has its reply whole, however many times the
// deadline the whole takes.
TEST_F(RemoteLoad, AClientReadingSlowlyIsNotCutOffByTheReplysDeadline) {
  lengthen_the_inbox(*game_, 250 * 1024);
  RunningServer server(game_, folder_.path(),
                       ConnectionLimits{.head_time = std::chrono::seconds(2), .body_time = std::chrono::seconds(2)});
  const std::optional<std::string> reply = read_get_state_slowly(server.port());
  ASSERT_TRUE(reply.has_value()) << "the reader was closed";
  EXPECT_GT(reply->size(), 250u * 1024);
  EXPECT_TRUE(is_ok_body(*reply));
}

// Once a client has read its reply whole, the reply counts no more in what
// its connection holds: a client that read a reply larger than the whole
// total, and then waits long past the time in which a client stalls, is
// still served.
TEST_F(RemoteLoad, AReplyReadWholeCountsNoMore) {
  const std::string get_state = rpc_body("get_state");
  std::size_t view_bytes = 0;
  {
    RunningServer measuring(game_, folder_.path());
    view_bytes = fetch(measuring.port(), rpc_request(get_state)).body().size();
  }
  ASSERT_GT(view_bytes, 0u);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = view_bytes / 2;
  RunningServer server(game_, folder_.path(), limits);
  HttpTestClient client(server.port());
  Response response;
  ASSERT_FALSE(client.round_trip(rpc_request(get_state), response));
  ASSERT_TRUE(is_ok_reply(response));
  std::this_thread::sleep_for(3 * HeldMemory::progress_window);
  ASSERT_FALSE(client.round_trip(rpc_request(rpc_body("country_templates")), response)) << "closed";
  EXPECT_TRUE(is_ok_reply(response));
}

TEST_F(RemoteLoad, AConnectionWhoseRequestHasBegunIsNotIdle) {
  RunningServer server(game_, folder_.path(), patient_limits);
  const auto source = asio::ip::make_address_v4("127.0.0.2");
  // The oldest of the address's connections begins a request; the rest wait idle.
  HttpTestClient begun(server.port(), source);
  ASSERT_FALSE(begun.write_raw("POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  // Each is answered once and kept alive, as a browser's is, one after
  // another: so the server has taken each in and has waited for its next
  // request since well before the newcomer, the oldest longest of all,
  // however busy the machine.
  std::vector<std::unique_ptr<HttpTestClient>> idle;
  for (int i = 1; i < 64; ++i) {
    idle.push_back(std::make_unique<HttpTestClient>(server.port(), source));
    Response response;
    ASSERT_FALSE(idle.back()->round_trip(make_request(http::verb::get, "/"), response)) << i;
  }

  // One more from the address that holds its share: the oldest idle one
  // gives way, and the one whose request has begun, older still, does not.
  HttpTestClient newcomer(server.port(), source);
  ASSERT_TRUE(newcomer.connected());
  EXPECT_TRUE(idle.front()->closed_by_server());
  // Only the oldest gave way: the newest is still served.
  Response response;
  EXPECT_FALSE(idle.back()->round_trip(make_request(http::verb::get, "/"), response));
  const std::string body = rpc_body("get_state");
  ASSERT_FALSE(begun.write_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
  ASSERT_FALSE(begun.read(response));
  EXPECT_TRUE(is_ok_reply(response));
}

// Idle connections to the server from a child process, so that this
// process's descriptor limit binds the server alone. They come from several
// loopback addresses, fewer from each than one address may hold. The child
// connects once it is told the port, and ends with this value.
class IdleCrowd {
 public:
  static constexpr int addresses = 32;

  explicit IdleCrowd(int count) : sources_(static_cast<std::size_t>(count)) {
    // The child only makes system calls: whatever it needs is made before the fork.
    for (int i = 0; i < count; ++i) {
      sockaddr_in& source = sources_[static_cast<std::size_t>(i)];
      source.sin_family = AF_INET;
      source.sin_addr.s_addr = htonl(0x7f000100u + 1u + static_cast<std::uint32_t>(i % addresses));
    }
    if (pipe(to_child_) != 0 || pipe(from_child_) != 0) return;
    child_ = fork();
    if (child_ == 0) run_child();
    close(to_child_[0]);
    close(from_child_[1]);
  }
  IdleCrowd(const IdleCrowd&) = delete;
  IdleCrowd& operator=(const IdleCrowd&) = delete;
  ~IdleCrowd() {
    close(to_child_[1]);
    close(from_child_[0]);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }

  // Has the child connect every socket to `port`; true once all are connected.
  bool connect_to(std::uint16_t port) {
    if (child_ <= 0 || write(to_child_[1], &port, sizeof port) != sizeof port) return false;
    char connected = 0;
    return read(from_child_[0], &connected, 1) == 1 && connected == 1;
  }

 private:
  [[noreturn]] void run_child() {
    close(to_child_[1]);
    close(from_child_[0]);
    std::uint16_t port = 0;
    char connected = read(to_child_[0], &port, sizeof port) == sizeof port ? 1 : 0;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const sockaddr_in& source : sources_) {
      const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
      if (socket_fd < 0 || bind(socket_fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0 ||
          ::connect(socket_fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        connected = 0;
      }
    }
    (void)!write(from_child_[1], &connected, 1);
    // Until the parent closes its end.
    (void)!read(to_child_[0], &port, sizeof port);
    _exit(0);
  }

  std::vector<sockaddr_in> sources_;
  int to_child_[2] = {-1, -1};
  int from_child_[2] = {-1, -1};
  pid_t child_ = -1;
};

TEST_F(RemoteLoad, OutOfDescriptorsIdleConnectionsGiveWay) {
  if (testing_support::runtime_needs_descriptors) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  IdleCrowd crowd(1000);
  RunningServer server(game_, folder_.path(), patient_limits);
  HttpTestClient client(server.port(), HttpTestClient::unconnected);
  ASSERT_TRUE(client.connected());
  // Lifted again before the server stops, which needs descriptors for that.
  testing_support::DescriptorLimit limit(256);
  ASSERT_TRUE(limit.applied());
  // The server takes in what its descriptors allow; the rest wait in the
  // listening socket's queue, ahead of the client, which a server that
  // waited for a descriptor to come free would leave there until a crowd's
  // patient deadline.
  ASSERT_TRUE(crowd.connect_to(server.port()));

  client.connect();
  Response response;
  ASSERT_FALSE(client.round_trip(rpc_request(rpc_body("get_state")), response));
  EXPECT_TRUE(is_ok_reply(response));
}

TEST_F(RemoteLoad, StoppingUnderLoadFreesThePortForAFreshServer) {
  const HeldPort port;
  auto started = start_remote_server(game_, folder_.path(), port.number(), "127.0.0.1");
  ASSERT_TRUE(started.has_value()) << started.error();
  // The browsers play on until the workers have left, so a stop that left
  // their connections open would never end; how soon a stop ends under load
  // is a figure of the benchmarks.
  OpenEndedPlay play;
  std::thread load([&] { run_browsers(port.number(), 16, 100'000, 4, &play); });
  EXPECT_TRUE(within(patience, [&] { return play.ok_replies >= 16; }));
  EXPECT_TRUE(stop_and_wait_patiently(*started));
  play.give_up = true;
  load.join();
  EXPECT_FALSE(game_->poisoned());

  RunningServer again(game_, folder_.path(), {}, port.number());
  ASSERT_EQ(again.port(), port.number());
  EXPECT_TRUE(is_ok_reply(fetch(port.number(), rpc_request(rpc_body("get_state")))));
}

TEST_F(RemoteLoad, DesktopAndBrowserCommandsShareOneGame) {
  const GameState start = copy_of(*game_);
  RunningServer server(game_, folder_.path() / "saves");
  int desktop_advances = 0;
  std::thread desktop([&] {
    const std::string_view focuses[] = {"fitness", "technical", "tactical"};
    for (int i = 0; i < 60; ++i) {
      ASSERT_TRUE(desktop_call(*game_, "set_training_focus", {std::string(focuses[i % 3])}).has_value());
      ASSERT_TRUE(desktop_call(*game_, "get_state", {}).has_value());
      if (i % 2 == 0) {
        ASSERT_TRUE(desktop_call(*game_, "advance_day", {std::string("play")}).has_value());
        ++desktop_advances;
      }
    }
  });
  const ClientTally browsers = run_browsers(server.port(), 8, 60, 3);
  desktop.join();
  EXPECT_EQ(browsers.failures, 0);
  const GameState live = copy_of(*game_);
  EXPECT_EQ(live.rng_nonce, start.rng_nonce + static_cast<std::uint64_t>(browsers.advances + desktop_advances));

  ASSERT_TRUE(is_ok_reply(fetch(server.port(), rpc_request(rpc_body("save_game", R"({"slot":"after"})")))));
  std::ifstream file(save_slot_path(folder_.path() / "saves", "after"), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  auto loaded = api_load_game(text);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_TRUE(*loaded == live);
}

}  // namespace
}  // namespace veldmark
