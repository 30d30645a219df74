// The places the server keeps for connections: faulty and idle clients,
// each address's share of the places, idle connections that give way to a
// newcomer, and a server out of descriptors.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game_held.h"
#include "http_test_client.h"
#include "loopback_attack.h"
#include "net/http_connection.h"
#include "playing_browser.h"
#include "remote_load.h"
#include "running_server.h"
#include "server_queues.h"
#include "shell/byte_budget.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "slow_reader.h"
#include "support/descriptor_limit.h"

namespace veldmark {
namespace {

using namespace net_testing;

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
  // within the 512 of the whole server.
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
  // longest idle one: the first 936 have closed, and the newest 64 are still
  // served. A connection counts as idle from when its worker has sent the
  // reply and turned to wait for the next request; a worker held up in
  // between, on a busy machine, lets later connections be marked first,
  // so as many as the other workers may be out of order.
  constexpr int held_up = static_cast<int>(server_workers) - 1;
  const auto closed_of = [&](int from, int to) {
    return std::count_if(idle.begin() + from, idle.begin() + to, closed_by_server);
  };
  EXPECT_TRUE(within(patience, [&] { return closed_of(0, idle_count) >= idle_count - kept; }))
      << closed_of(0, idle_count) << " closed";
  EXPECT_LE(closed_of(idle_count - kept, idle_count), held_up) << "of the newest " << kept;

  // With the server full of idle connections, a new client still gets its
  // answer, long before any of them reaches its deadline, and the longest
  // idle gives way to it once more. How soon is a figure of the benchmarks.
  std::vector<int> open;
  for (int i = 0; i < idle_count; ++i) {
    if (!closed_by_server(idle[i])) open.push_back(i);
  }
  EXPECT_TRUE(is_ok_reply(fetch(server.port(), rpc_request(rpc_body("get_state")))));
  EXPECT_TRUE(within(patience, [&] { return closed_of(0, idle_count) >= idle_count - kept + 1; }));
  const auto gave_way = std::ranges::find_if(open, [&](int i) { return closed_by_server(idle[i]); });
  ASSERT_NE(gave_way, open.end());
  EXPECT_LE(gave_way - open.begin(), held_up) << "connection " << *gave_way << " gave way, not one of the oldest open";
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

TEST_F(RemoteLoad, AFewAddressesCannotTakeEveryPlace) {
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  using std::chrono::milliseconds;
  const AttackCase attacks[] = {
      {"4 addresses, 64 trickling bodies each", 4, 64, Opening::trickling_body},
      {"8 addresses, 64 trickling bodies each", 8, 64, Opening::trickling_body},
      {"16 addresses, 32 trickling bodies each", 16, 32, Opening::trickling_body},
      {"4 addresses, 64 slow readers each", 4, 64, Opening::unread_replies},
      {"8 addresses, 64 slow readers each", 8, 64, Opening::unread_replies},
      {"8 addresses, 64 idle connections each", 8, 64, Opening::nothing},
      {"9 addresses, 64 idle connections each, the player's request 100 ms late", 9, 64, Opening::nothing,
       milliseconds(100)},
  };
  // Answered at all: a server that let the attack take every place refuses
  // the player, and one that kept him waiting for a place until a busy
  // connection ended would do so until an attacker's patient deadline, long
  // past his own; an attacker's connection gives way once it is idle or its
  // client has stalled. How soon he is answered is a figure of the
  // benchmarks.
  const auto answered = [](HttpTestClient& client, milliseconds late) {
    std::this_thread::sleep_for(late);
    Response response;
    return !client.round_trip(rpc_request(rpc_body("get_state")), response) && is_ok_reply(response);
  };
  // So that readers that take nothing of their replies fall behind soon.
  ConnectionLimits limits = patient_limits;
  limits.rate_window = std::chrono::milliseconds(500);
  limits.paid_ahead = limits.rate_window;
  for (const AttackCase& attack : attacks) {
    RunningServer server(game_, folder_.path(), limits);
    HttpTestClient keep_alive(server.port());
    ASSERT_TRUE(answered(keep_alive, milliseconds(0))) << attack.what;
    Attack attacker(server.port(), attack);
    ASSERT_TRUE(attacker.in_place()) << attack.what;
    HttpTestClient player(server.port());
    EXPECT_TRUE(answered(player, attack.player_late)) << attack.what;
    EXPECT_TRUE(answered(keep_alive, milliseconds(0))) << attack.what;
  }
}

// A new client past the cap never costs a connection its reply: with every
// place taken by idle connections from as many addresses, each of which
// connects again as soon as the server closes it, the idle ones give way,
// the longest idle first, and the player's connection, the oldest of all,
// keeps its place while it takes its replies, as a phone does or one after
// another at full speed.
TEST_F(RemoteLoad, ANewClientPastTheCapNeverCutsAReply) {
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  lengthen_the_inbox(*game_, 250 * 1024);
  const AttackCase idle_past_the_cap{"", static_cast<int>(max_connections) + 88, 1, Opening::nothing};
  asio::io_context io;
  // The oldest connection of all.
  const auto first_connected = [&](const RunningServer& server) {
    tcp::socket reader = slow_reader_socket(io);
    boost::system::error_code error;
    reader.connect(loopback(server.port()), error);
    EXPECT_FALSE(error) << error.message();
    return reader;
  };
  {
    RunningServer server(game_, folder_.path(), patient_limits);
    tcp::socket phone = first_connected(server);
    ASSERT_TRUE(send_get_state(phone));
    Attack attacker(server.port(), idle_past_the_cap);
    ASSERT_TRUE(attacker.in_place());
    const std::optional<std::string> reply = read_reply(phone, phone_pace);
    ASSERT_TRUE(reply.has_value()) << "the phone's reply was cut";
    EXPECT_TRUE(is_ok_body(*reply));
  }
  RunningServer server(game_, folder_.path(), patient_limits);
  tcp::socket player = first_connected(server);
  std::atomic<int> answered = 0;
  std::atomic<bool> cut = false;
  std::atomic<bool> enough = false;
  std::thread playing([&] {
    while (!enough && !cut) {
      const auto reply = send_get_state(player) ? read_reply(player, full_speed) : std::nullopt;
      if (!reply || !is_ok_body(*reply)) cut = true;
      ++answered;
    }
  });
  ASSERT_TRUE(within(patience, [&] { return answered > 0; }));
  {
    Attack attacker(server.port(), idle_past_the_cap);
    EXPECT_TRUE(attacker.in_place());
    const int answered_in_place = answered;
    EXPECT_TRUE(within(patience, [&] { return answered >= answered_in_place + 20 || cut; }));
  }
  enough = true;
  playing.join();
  EXPECT_FALSE(cut) << "a reply was cut after " << answered << " came whole";
}

// A cap full of other addresses' connections, idle or trickling a byte a
// second however long, never turns the player away: each connection he
// opens, one after another as a browser does, takes the place of an idle
// connection or of one whose client has fallen behind the least rate, and
// is answered, while his first waits for the server with a call in hand
// and keeps its place.
TEST_F(RemoteLoad, ThePlayersConnectionsTakePlacesFromIdleAndTricklingClientsAtTheCap) {
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "career").has_value());
  const AttackCase crowds[] = {
      {"600 idle addresses", 600, 1, Opening::nothing},
      {"520 addresses trickling a byte a second", 520, 1, Opening::trickling_body},
      {"600 addresses trickling a byte a second", 600, 1, Opening::trickling_body},
      {"300 addresses trickling a byte a second on two connections each", 300, 2, Opening::trickling_body},
  };
  // The trickling fall behind within the server's own window, though a
  // byte comes from each well within it: by the time each byte came last
  // alone, none would ever stall.
  for (const AttackCase& crowd : crowds) {
    SCOPED_TRACE(crowd.what);
    RunningServer server(game_, folder_.path(), patient_limits);
    // The player's load waits for the budget of the files read at once,
    // which the test holds whole.
    std::optional<ByteBudget::Share> budget = save_reading_budget().reserve(save_reading_budget().capacity());
    HttpTestClient loading(server.port());
    ASSERT_FALSE(loading.send(rpc_request(rpc_body("load_game", R"({"slot":"career"})"))));
    ASSERT_TRUE(within(patience, [] { return save_reading_budget().waiting() == 1; }));
    Attack attacker(server.port(), crowd);
    ASSERT_TRUE(attacker.in_place());
    std::vector<std::unique_ptr<HttpTestClient>> opened;
    for (int connection = 0; connection < 3; ++connection) {
      opened.push_back(std::make_unique<HttpTestClient>(server.port()));
      Response response;
      const beast::error_code error = opened.back()->round_trip(rpc_request(rpc_body("get_state")), response);
      ASSERT_FALSE(error) << "connection " << connection << ": " << error.message();
      EXPECT_TRUE(is_ok_reply(response)) << connection;
    }
    budget.reset();
    Response loaded;
    ASSERT_FALSE(loading.read(loaded));
    EXPECT_TRUE(is_ok_reply(loaded));
  }
}

// The server takes in every client that waits to be accepted at once, so
// that one who connects behind a flood of connections is not accepted once
// for each of theirs, each time behind all the reading their requests give
// the workers. Every worker is held while the flood and then the player
// connect: 3 game calls at the game, held, and a listing at the reading
// budget, held whole. Then the listing is let go, and one worker reads; the
// player's call, a load, stops it at the held game as soon as it is read,
// so that what the server had read by then stays as it was for the test to
// look at: few of the flood's bodies.
TEST_F(RemoteLoad, AClientBehindAFloodOfConnectionsIsTakenInWithThem) {
  constexpr int addresses = 8;
  constexpr int flood = addresses * 60;
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  ASSERT_TRUE(save_game_slot(*game_, folder_.path(), "career").has_value());
  RunningServer server(game_, folder_.path(), patient_limits);
  std::optional<ByteBudget::Share> budget = save_reading_budget().reserve(save_reading_budget().capacity());
  GameHeld held(*game_);
  std::vector<std::unique_ptr<HttpTestClient>> holding_workers;
  for (int call = 0; call < 4; ++call) {
    holding_workers.push_back(std::make_unique<HttpTestClient>(server.port(), asio::ip::make_address_v4("127.0.0.4")));
    ASSERT_FALSE(holding_workers.back()->send(rpc_request(rpc_body(call < 3 ? "get_state" : "list_saves"))));
  }
  // Every worker holds one of them: each was read, none was answered.
  const auto held_on_a_worker = [&](const std::unique_ptr<HttpTestClient>& client) {
    const auto seen_by_client = server_queues(client->local_endpoint().port(), loopback(server.port()));
    return read_by_server(server.port(), client->local_endpoint()) && seen_by_client && seen_by_client->unread == 0;
  };
  const auto settled = [] {
    int quiet = 0;
    return within(patience, [&] { return (quiet = others_asleep() ? quiet + 1 : 0) >= 3; });
  };
  ASSERT_TRUE(within(patience, [&] { return std::ranges::all_of(holding_workers, held_on_a_worker); }));
  ASSERT_TRUE(settled());

  const std::string body = rpc_body("get_state", R"({"unused":")" + std::string(64 * 1024, 'x') + R"("})");
  const std::string request =
      "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  asio::io_context io;
  auto writing = asio::make_work_guard(io);
  std::vector<tcp::socket> flooding;
  flooding.reserve(flood);
  std::vector<std::atomic<bool>> sent(flood);
  for (int i = 0; i < flood; ++i) {
    const std::string source = "127.0.1." + std::to_string(1 + i % addresses);
    ASSERT_FALSE(connect_from(flooding.emplace_back(io), source, server.port())) << i;
    asio::async_write(flooding.back(), asio::buffer(request),
                      [&sent, i](boost::system::error_code error, std::size_t) { sent[i] = !error; });
  }
  std::thread writer([&] { io.run(); });
  HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.2"));
  ASSERT_FALSE(player.send(rpc_request(rpc_body("load_game", R"({"slot":"career"})"))));

  budget.reset();
  // The listing answered, one worker reads until the player's load holds
  // it at the game: then every worker is held, and the server reads no more.
  ASSERT_TRUE(within(patience, [&] { return read_by_server(server.port(), player.local_endpoint()); }));
  ASSERT_TRUE(settled());
  const std::map<tcp::endpoint, ServerQueues> queues = queues_by_client(server.port());
  int read_whole = 0;
  for (int i = 0; i < flood; ++i) {
    const auto of_client = queues.find(flooding[i].local_endpoint());
    read_whole += sent[i] && of_client != queues.end() && of_client->second.unread == 0 ? 1 : 0;
  }
  EXPECT_LT(read_whole, flood / 2) << "of the flood's bodies were read whole before the player's request";
  held.let_go();
  Response response;
  ASSERT_FALSE(player.read(response));
  EXPECT_TRUE(is_ok_reply(response));
  for (tcp::socket& socket : flooding) ::shutdown(socket.native_handle(), SHUT_RDWR);
  writing.reset();
  writer.join();
}

// At the cap, a client whose address holds less than an equal part of it,
// and fewer places than a browser opens, is taken in past it while there
// are places past it; an address of the few that fill the cap is not, even
// below an equal part. Once there are none, clients wait, as many as one
// address may hold: past that, the newest of the address that holds and
// waits with the most is refused, never the player. A place that frees
// goes to the waiting client of the address that holds the fewest, not to
// the client that came first, so that a flood's next connection does not
// keep the player waiting behind it. Every place holds a call that waits
// for the held game, neither idle nor stalled, so none can be made.
TEST_F(RemoteLoad, LightAddressesAreTakenInPastAFullCapAndFirstWhenAPlaceFrees) {
  testing_support::DescriptorLimit limit(4096);
  if (!limit.applied()) GTEST_SKIP() << "this process may not open 4096 descriptors";
  RunningServer server(game_, folder_.path(), patient_limits);
  GameHeld held(*game_);
  Request get_state = rpc_request(rpc_body("get_state"));
  get_state.set(http::field::host, "127.0.0.1");
  get_state.prepare_payload();
  asio::io_context io;
  std::vector<tcp::socket> waiting_for_the_game;
  const auto call_from = [&](const std::string& source) {
    tcp::socket& socket = waiting_for_the_game.emplace_back(io);
    boost::system::error_code error = connect_from(socket, source, server.port());
    if (!error) http::write(socket, get_state, error);
    return error;
  };
  const auto all_taken_in = [&] {
    return within(patience, [&] {
      const auto queues = queues_by_client(server.port());
      return std::ranges::all_of(waiting_for_the_game, [&](const tcp::socket& socket) {
        const auto of_client = queues.find(socket.local_endpoint());
        return of_client != queues.end() && of_client->second.unread == 0;
      });
    });
  };
  // Seven addresses hold 64 places each, the flood's 54, and one more 10:
  // of the nine, the flood's holds less than an equal part, 56.
  const std::string flood_address = "127.0.1.100";
  constexpr std::size_t flood_places = 54;
  for (std::size_t i = 0; i < 7 * max_connections_per_address; ++i) {
    ASSERT_FALSE(call_from("127.0.1." + std::to_string(1 + i / max_connections_per_address))) << i;
  }
  for (std::size_t i = 0; i < flood_places; ++i) ASSERT_FALSE(call_from(flood_address)) << i;
  while (waiting_for_the_game.size() < max_connections) ASSERT_FALSE(call_from("127.0.0.3"));
  ASSERT_TRUE(all_taken_in()) << "not every call within the cap was taken in";

  HttpTestClient flood_next(server.port(), asio::ip::make_address_v4(flood_address));
  ASSERT_FALSE(flood_next.send(rpc_request(rpc_body("get_state"))));
  for (std::size_t address = 0; address < places_past_the_cap; ++address) {
    ASSERT_FALSE(call_from("127.0.2." + std::to_string(1 + address))) << address;
  }
  ASSERT_TRUE(all_taken_in()) << "a client of an address holding no place waits at the cap";
  ASSERT_FALSE(read_by_server(server.port(), flood_next.local_endpoint())) << "the flood took a place past the cap";

  // The flood's clients wait beside its next, one more than may wait.
  std::vector<std::unique_ptr<HttpTestClient>> flood_waiting;
  for (std::size_t i = 0; i < max_connections_per_address; ++i) {
    flood_waiting.push_back(std::make_unique<HttpTestClient>(server.port(), asio::ip::make_address_v4(flood_address)));
    ASSERT_TRUE(flood_waiting.back()->connected()) << i;
  }
  HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.2"));
  ASSERT_FALSE(player.send(rpc_request(rpc_body("get_state"))));
  // Refused as the line overflowed, with the one before, when the player came.
  const auto refused = [&](std::size_t newest) { return flood_waiting[flood_waiting.size() - newest]->closed_already(); };
  ASSERT_TRUE(within(patience, [&] { return refused(1) && refused(2); })) << "the flood's newest were not refused";
  EXPECT_FALSE(flood_waiting.front()->closed_already()) << "the flood's oldest waiting was refused";
  EXPECT_FALSE(player.closed_already()) << "the player was refused";
  // Not one of the first, whose calls hold the workers that wait for the
  // game, but one whose call waits in line, which leaves it at once.
  tcp::socket& leaving = waiting_for_the_game[max_connections_per_address - 1];
  leaving.set_option(asio::socket_base::linger(true, 0));
  leaving.close();

  std::map<tcp::endpoint, ServerQueues> queues;
  ASSERT_TRUE(within(patience, [&] {
    queues = queues_by_client(server.port());
    const auto of_player = queues.find(player.local_endpoint());
    return of_player != queues.end() && of_player->second.unread == 0;
  })) << "the player was not taken in";
  const auto of_flood = queues.find(flood_next.local_endpoint());
  EXPECT_TRUE(of_flood == queues.end() || of_flood->second.unread > 0) << "the flood's client took the place first";
  held.let_go();
  Response response;
  ASSERT_FALSE(player.read(response));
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

  // One more from the address that holds its share: the longest idle one
  // gives way, and the one whose request has begun, older still, does not.
  // A worker held up between a reply and marking its connection idle, on a
  // busy machine, lets later connections be marked first, so the one that
  // gives way is among the oldest few.
  HttpTestClient newcomer(server.port(), source);
  ASSERT_TRUE(newcomer.connected());
  const auto gave_way = [&] { return std::ranges::find_if(idle, &HttpTestClient::closed_already); };
  ASSERT_TRUE(within(patience, [&] { return gave_way() != idle.end(); }));
  EXPECT_LT(gave_way() - idle.begin(), static_cast<std::ptrdiff_t>(server_workers)) << "not one of the oldest idle";
  // Only one gave way: the newest is still served.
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

}  // namespace
}  // namespace veldmark
