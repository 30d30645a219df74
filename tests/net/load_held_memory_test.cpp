// What the server holds for its clients: a bounded send buffer for a reader
// that never reads, a total past which the heaviest stalled connections are
// dropped, request bodies counted only while they are needed, a call in
// line holding its body alone, and slow readers, who take their replies
// whole.
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game_held.h"
#include "http_test_client.h"
#include "json/reader.h"
#include "loopback_attack.h"
#include "memory/memory_account.h"
#include "net/http_connection.h"
#include "net/remote_server.h"
#include "remote_load.h"
#include "running_server.h"
#include "server_queues.h"
#include "slow_reader.h"
#include "shell/interface_files.h"
#include "state/inbox.h"
#include "support/allocated_bytes.h"

namespace veldmark {
namespace {

using namespace net_testing;

// Connects a client that never reads, from `source`: its receive buffer is
// as small as the system allows.
boost::system::error_code connect_silent_reader(tcp::socket& socket, std::uint16_t port,
                                                std::string_view source = "127.0.0.1") {
  boost::system::error_code error;
  socket.open(tcp::v4(), error);
  if (!error) socket.set_option(asio::socket_base::receive_buffer_size(1), error);
  if (!error) socket.bind({asio::ip::make_address_v4(source), 0}, error);
  if (!error) socket.connect(loopback(port), error);
  return error;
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
  const tcp::endpoint client = reader.local_endpoint();
  // The server writes until the buffer is full, and then the count stays
  // put, looked at every 10 ms, 20 times running.
  std::optional<std::size_t> unsent;
  int unchanged = 0;
  ASSERT_TRUE(within(patience, [&] {
    const auto now = server_unsent_bytes(server.port(), client);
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

// The bytes of the reply to `body`, from a server of `game` that stands
// only for the measuring, before the test's own server starts with bounds
// made to that measure.
std::size_t reply_bytes(const SharedGame& game, const std::filesystem::path& folder, const std::string& body) {
  RunningServer measuring(game, folder);
  return fetch(measuring.port(), rpc_request(body)).body().size();
}

std::uint64_t player_team(const SharedGame& game) {
  return game->with([](std::optional<GameState>& state) { return state->player_team_u16; }).value();
}

// Whether the server has dropped the connection: a reset is in, whatever
// the client left unread.
bool reset_by_server(tcp::socket& socket) {
  pollfd polled{socket.native_handle(), 0, 0};
  return poll(&polled, 1, 0) == 1 && (polled.revents & (POLLERR | POLLHUP)) != 0;
}

// Readers that never read, each sent views of its own, until the server
// holds more for them than its total: two and a half views with their
// sockets. Their replies wait for room, and those that stall are dropped,
// the heaviest first, while a player who reads is answered.
TEST_F(RemoteLoad, PastTheHeldTotalNonReadersAreDroppedAndAReaderAnswered) {
  constexpr int readers = 8;
  const std::uint64_t team_id = player_team(game_);
  const std::size_t view_bytes = reply_bytes(game_, folder_.path(), set_tactics_body(team_id, 0, 0));
  ASSERT_GT(view_bytes, 0u);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = (view_bytes + socket_bytes()) * 5 / 2;
  // So that a client that takes nothing of its reply stalls soon.
  limits.rate_window = std::chrono::milliseconds(500);
  limits.paid_ahead = limits.rate_window;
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
    boost::system::error_code error = connect_silent_reader(socket, server.port());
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

// Past the total, held by the replies of another address's readers that
// never read and never stall, the player's calls are built and answered at
// once, his view and his save: his address holds less than its part.
TEST_F(RemoteLoad, PastTheHeldTotalAnAddressWithinItsPartIsAnsweredAtOnce) {
  // Many more than the game line's places, which may start while the total
  // has room and build past it.
  constexpr int readers = 8;
  // Views far larger than what the system holds of a socket, so that a
  // reply not read stays with the server.
  lengthen_the_inbox(*game_, 250 * 1024);
  const std::uint64_t team_id = player_team(game_);
  const std::size_t view_bytes = reply_bytes(game_, folder_.path(), set_tactics_body(team_id, 0, 0));
  ASSERT_GT(view_bytes, 0u);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = 2 * (view_bytes + socket_bytes());
  // Readers that take nothing never stall within the test.
  limits.rate_window = std::chrono::minutes(10);
  RunningServer server(game_, folder_.path(), limits);
  asio::io_context io;
  std::vector<tcp::socket> silent;
  for (int reader = 0; reader < readers; ++reader) {
    tcp::socket& socket = silent.emplace_back(io);
    boost::system::error_code error = connect_silent_reader(socket, server.port(), "127.0.0.5");
    ASSERT_FALSE(error) << error.message();
    const std::string body = set_tactics_body(team_id, reader, reader);
    const std::string request =
        "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    asio::write(socket, asio::buffer(request), error);
    ASSERT_FALSE(error) << error.message();
  }
  // Replies that hold the total are built, and those of the same address wait.
  const auto replies_held = [&] {
    return std::ranges::count_if(silent, [&](tcp::socket& socket) {
      return server_unsent_bytes(server.port(), socket.local_endpoint()).value_or(0) > 0;
    });
  };
  ASSERT_TRUE(within(patience, [&] { return replies_held() >= 2; }));
  int quiet = 0;
  ASSERT_TRUE(within(patience, [&] { return (quiet = others_asleep() ? quiet + 1 : 0) >= 3; }));
  ASSERT_LT(replies_held(), readers) << "the readers' address built past its part";

  HttpTestClient player(server.port());
  for (const std::string_view command : {"get_state", "save_game"}) {
    Response response;
    ASSERT_FALSE(player.round_trip(rpc_request(rpc_body(command, R"({"slot":"own"})")), response)) << command;
    EXPECT_TRUE(is_ok_reply(response)) << command;
  }
  EXPECT_EQ(std::ranges::count_if(silent, reset_by_server), 0) << "a reader that waited was closed";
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
    boost::system::error_code error = connect_silent_reader(socket, server.port());
    ASSERT_FALSE(error) << error.message();
    // The second request may wait to be read until the test is over.
    asio::async_write(socket, requests, [](boost::system::error_code, std::size_t) {});
  }
  std::thread writing([&] { io.run(); });
  const auto answers_wait = [&] {
    return std::ranges::all_of(silent, [&](tcp::socket& socket) {
      return server_unsent_bytes(server.port(), socket.local_endpoint()).value_or(0) > 0;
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

// A call waiting in line holds its body, which counts against what the
// server may hold for its clients, and nothing that parsing it built, even
// where that is many times its text. Past the total, the bodies of an
// address that holds more than its part wait to be read until room comes,
// and no connection is dropped for waiting on the server: it holds the
// total and little more, and once the game is free, a player's call from
// another address is answered.
TEST_F(RemoteLoad, CallsInLineHoldTheirBodiesAloneAgainstTheTotal) {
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
    const std::size_t parsed = parsed_bytes(body);
    // As many bodies as fit the total: the one that passes it waits half read.
    const auto fit = std::min<std::size_t>(flood, limits.held_bytes / body.size());
    RunningServer server(game_, folder_.path(), limits);
    GameHeld held(*game_);
    const std::size_t before = testing_support::allocated_bytes();
    const std::string request =
        "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    asio::io_context io;
    auto writing = asio::make_work_guard(io);
    std::thread writer([&] { io.run(); });
    std::vector<tcp::socket> flooding;
    // In place for good, since their writes go on.
    flooding.reserve(flood);
    const auto read_whole = [&](tcp::socket& socket) {
      return read_by_server(server.port(), socket.local_endpoint());
    };
    for (int i = 0; i < flood; ++i) {
      tcp::socket& socket = flooding.emplace_back(io);
      ASSERT_FALSE(connect_from(socket, "127.0.0.2", server.port())) << in_line.what << " " << i;
      asio::async_write(socket, asio::buffer(request), [](boost::system::error_code, std::size_t) {});
      // Read whole, or read no further while the server waits for room,
      // before the next is sent, so that no two bodies race to the total.
      int quiet = 0;
      ASSERT_TRUE(within(patience, [&] { return read_whole(socket) || (quiet = others_asleep() ? quiet + 1 : 0) >= 3; }))
          << in_line.what << ": call " << i;
    }
    const auto whole = static_cast<std::size_t>(std::ranges::count_if(flooding, read_whole));
    EXPECT_EQ(whole, fit) << in_line.what << ", of which parsing builds " << parsed << " bytes";
    EXPECT_EQ(std::ranges::count_if(flooding, reset_by_server), 0) << in_line.what;
    // Beside the bodies, each connection's read buffer, and the calls that
    // have started and wait for the held game with what parsing built.
    const std::size_t grown = testing_support::allocated_bytes() - before;
    EXPECT_LT(grown, limits.held_bytes + 2 * body.size() + flood * read_buffer_limit +
                         game_command_bounds.places * parsed)
        << in_line.what << ": " << grown << " bytes held";

    HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.3"));
    ASSERT_TRUE(player.connected());
    ASSERT_FALSE(player.send(rpc_request(rpc_body("get_state"))));
    held.let_go();
    Response response;
    ASSERT_FALSE(player.read(response));
    EXPECT_TRUE(is_ok_reply(response)) << in_line.what;
    for (tcp::socket& socket : flooding) ::shutdown(socket.native_handle(), SHUT_RDWR);
    writing.reset();
    writer.join();
  }
}

// Clients that each ask for a view of their own and read it at their pace,
// many more of them than the total holds: their replies wait for room, so
// that few of them are under way at once, and none is closed; a player of
// another address who pauses in the middle of his own view for longer than
// a client may stall has it whole too.
TEST_F(RemoteLoad, RepliesWaitForRoomWhileClientsReadAtTheirPace) {
  constexpr int readers = 24;
  lengthen_the_inbox(*game_, 250 * 1024);
  const std::uint64_t team_id = player_team(game_);
  const std::size_t view_bytes = reply_bytes(game_, folder_.path(), set_tactics_body(team_id, 0, 0));
  ASSERT_GT(view_bytes, 250u * 1024);
  ConnectionLimits limits = patient_limits;
  constexpr std::size_t held_replies = 3;
  limits.held_bytes = held_replies * (view_bytes + socket_bytes());
  RunningServer server(game_, folder_.path(), limits);
  std::atomic<int> whole = 0;
  std::atomic<int> under_way = 0;
  std::atomic<int> most_under_way = 0;
  std::vector<std::thread> reading;
  for (int reader = 0; reader < readers; ++reader) {
    reading.emplace_back([&, reader] {
      asio::io_context io;
      tcp::socket socket = slow_reader_socket(io);
      boost::system::error_code error;
      socket.bind({asio::ip::make_address_v4("127.0.0.5"), 0}, error);
      if (!error) socket.connect(loopback(server.port()), error);
      const std::string body = set_tactics_body(team_id, reader, reader % 101);
      const std::string request = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
      if (!error) asio::write(socket, asio::buffer(request), error);
      // Under way from the reply's first byte to its last.
      pollfd replying{socket.native_handle(), POLLIN, 0};
      if (error || poll(&replying, 1, static_cast<int>(std::chrono::milliseconds(patience).count())) != 1) return;
      const int now_under_way = ++under_way;
      for (int most = most_under_way; now_under_way > most && !most_under_way.compare_exchange_weak(most, now_under_way);) {
      }
      const auto reply = read_reply(socket, ReadingPace{.per_second = 500'000});
      --under_way;
      if (reply && is_ok_body(*reply)) ++whole;
    });
  }
  const std::optional<std::string> player_reply = read_get_state(
      server.port(), ReadingPace{.pause_after = view_bytes / 3, .pause_for = std::chrono::milliseconds(3'000)});
  for (std::thread& thread : reading) thread.join();
  EXPECT_EQ(whole, readers);
  ASSERT_TRUE(player_reply.has_value()) << "the player was closed";
  EXPECT_TRUE(is_ok_body(*player_reply));
  // Beside those the total holds, a reply for each of the game line's places
  // may be built while there is room for one, and the last bytes of a reply
  // the server has let go of reach its client a little later; without the
  // wait, every reply is under way from the first.
  EXPECT_LT(most_under_way, readers / 2) << "replies under way at once";
}

// A client that reads a large reply slowly, while clients that announce
// bodies at the cap and send a quarter of them fill what the server may
// hold for its clients: the server reads their bodies no further, and they
// stall, but the reader takes its reply as it goes, so it is never the one
// closed.
TEST_F(RemoteLoad, AClientReadingSlowlyGetsItsWholeReplyWhileHoldersFillTheTotal) {
  lengthen_the_inbox(*game_, 250 * 1024);
  const std::size_t view_bytes = reply_bytes(game_, folder_.path(), rpc_body("get_state"));
  ASSERT_GT(view_bytes, 250u * 1024);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = view_bytes + socket_bytes() + max_body_bytes / 2;
  RunningServer server(game_, folder_.path(), limits);
  Attack holders(server.port(), {"", 4, 8, Opening::announced_body});
  ASSERT_TRUE(holders.in_place());
  const std::optional<std::string> reply = read_get_state(server.port(), phone_pace);
  ASSERT_TRUE(reply.has_value()) << "the reader was closed";
  EXPECT_EQ(reply->size(), view_bytes);
  EXPECT_TRUE(is_ok_body(*reply));
}

// A reply's deadline runs from the last piece its client took, so that a
// client that reads slowly has its reply whole, however many times the
// deadline the whole takes.
TEST_F(RemoteLoad, AClientReadingSlowlyIsNotCutOffByTheReplysDeadline) {
  lengthen_the_inbox(*game_, 250 * 1024);
  RunningServer server(game_, folder_.path(),
                       ConnectionLimits{.head_time = std::chrono::seconds(2), .body_time = std::chrono::seconds(2)});
  const std::optional<std::string> reply = read_get_state(server.port(), phone_pace);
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
  const std::size_t view_bytes = reply_bytes(game_, folder_.path(), get_state);
  ASSERT_GT(view_bytes, 0u);
  ConnectionLimits limits = patient_limits;
  limits.held_bytes = view_bytes / 2;
  limits.rate_window = std::chrono::milliseconds(500);
  limits.paid_ahead = limits.rate_window;
  RunningServer server(game_, folder_.path(), limits);
  HttpTestClient client(server.port());
  Response response;
  ASSERT_FALSE(client.round_trip(rpc_request(get_state), response));
  ASSERT_TRUE(is_ok_reply(response));
  // Past the window, and what its bytes paid for ahead, three times over.
  std::this_thread::sleep_for(3 * (limits.rate_window + limits.paid_ahead));
  ASSERT_FALSE(client.round_trip(rpc_request(rpc_body("country_templates")), response)) << "closed";
  EXPECT_TRUE(is_ok_reply(response));
}

}  // namespace
}  // namespace veldmark
