#include "desktop/host_commands.h"

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "desktop/dispatcher.h"
#include "json/reader.h"
#include "net/http_test_client.h"
#include "net/running_server.h"
#include "support/descriptor_limit.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

using namespace net_testing;

constexpr std::string_view not_hosting = R"({"hosting":false,"port":0,"urls":[]})";

// A listening socket on 127.0.0.1, at the port asked for or one the system picks.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port = 0) : acceptor_(io_) {
    boost::system::error_code error;
    acceptor_.open(tcp::v4(), error);
    if (!error) acceptor_.bind(loopback(port), error);
    if (!error) acceptor_.listen(1, error);
    held_ = !error;
  }
  bool held() const { return held_; }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  boost::asio::io_context io_;
  tcp::acceptor acceptor_;
  bool held_ = false;
};

// The workers of the server in the host slot; none when nothing is hosted.
std::shared_ptr<RunningWorkers> workers_of(AppState& app) {
  std::shared_ptr<RunningWorkers> workers;
  (void)app.host.with([&](std::optional<HostHandle>& host) {
    if (host) workers = host->workers;
  });
  return workers;
}

std::string port_args(std::uint16_t port) { return R"({"port":)" + std::to_string(port) + "}"; }

class HostCommands : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test that left the server running stops it, and its workers leave
    // before the next test starts.
    const std::shared_ptr<RunningWorkers> workers = workers_of(app);
    (void)stop_host(app);
    if (workers) {
      EXPECT_TRUE(workers->wait_until_none(stop_patience));
    }
  }

  CommandOutcome call(std::string_view name, std::string_view args = "{}") {
    auto value = json::parse(args);
    EXPECT_TRUE(value.has_value()) << args;
    auto outcome = invoke_handler(app, name, value ? *value : Json());
    EXPECT_TRUE(outcome.has_value()) << name << " is not a desktop command";
    return outcome.value_or(std::unexpected("not handled"));
  }

  std::string ok(std::string_view name, std::string_view args = "{}") {
    auto outcome = call(name, args);
    EXPECT_TRUE(outcome.has_value()) << name << " " << args << ": " << outcome.error();
    return outcome.value_or("");
  }

  std::string error(std::string_view name, std::string_view args = "{}") {
    auto outcome = call(name, args);
    EXPECT_FALSE(outcome.has_value()) << name << " " << args << ": " << outcome.value_or("");
    return outcome.has_value() ? std::string() : outcome.error();
  }

  // The status reply of a start on a port the system picks.
  Json start_anywhere() {
    auto status = json::parse(ok("start_host", R"({"port":0})"));
    EXPECT_TRUE(status.has_value());
    return status.value_or(Json());
  }

  // The port a test hosts on when it looks at the port after a stop: no
  // other socket of the machine is given it meanwhile.
  const HeldPort held;
  testing_support::TempFolder folder;
  AppState app{folder.path() / "saves"};
};

TEST_F(HostCommands, NotHostingAnswersTheEmptyStatus) {
  EXPECT_EQ(ok("host_status"), not_hosting);
  EXPECT_EQ(ok("stop_host"), not_hosting);
  EXPECT_EQ(ok("stop_host"), not_hosting);
  EXPECT_EQ(ok("host_status"), not_hosting);
}

TEST_F(HostCommands, RefusesAPortThatIsNoU16BeforeStartingAnything) {
  struct PortCase {
    std::string_view args;
    std::string_view error;
  };
  const PortCase cases[] = {
      {R"({"port":65536})",
       "invalid args `port` for command `start_host`: invalid value: integer `65536`, expected u16"},
      {R"({"port":-1})", "invalid args `port` for command `start_host`: invalid value: integer `-1`, expected u16"},
      {R"({"port":8777.0})",
       "invalid args `port` for command `start_host`: invalid type: floating point `8777.0`, expected u16"},
      {R"({"port":"8777"})",
       R"(invalid args `port` for command `start_host`: invalid type: string "8777", expected u16)"},
  };
  for (const auto& c : cases) EXPECT_EQ(error("start_host", c.args), c.error) << c.args;
  EXPECT_EQ(ok("host_status"), not_hosting);
}

TEST_F(HostCommands, ServesTheWindowsGameUntilStopped) {
  const std::uint16_t port = held.number();
  const Json status = json::parse(ok("start_host", port_args(port))).value_or(Json());
  ASSERT_EQ(status["hosting"], true);
  ASSERT_EQ(status["port"], port);
  // The LAN address depends on the machine; the loopback address always comes last.
  ASSERT_FALSE(status["urls"].empty());
  EXPECT_EQ(status["urls"].back(), "http://localhost:" + std::to_string(port));
  for (const auto& url : status["urls"]) EXPECT_TRUE(url.get<std::string>().ends_with(":" + std::to_string(port)));
  EXPECT_EQ(json::parse(ok("host_status")), status);

  // Without a game the browsers hear so; once the window starts one, they play it.
  Response before = fetch(port, rpc_request(R"({"command":"get_state"})"));
  EXPECT_EQ(before.body(), R"({"error":"No game in progress","ok":false})");
  ok("new_game", R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","seed":21}})");
  Response advanced = fetch(port, rpc_request(R"({"command":"advance_day","args":{"mode":"day"}})"));
  auto remote = json::parse(advanced.body());
  ASSERT_TRUE(remote.has_value()) << advanced.body();
  ASSERT_EQ((*remote)["ok"], true) << advanced.body();
  EXPECT_EQ(json::parse(ok("get_state")), (*remote)["data"]["state"]);

  const std::shared_ptr<RunningWorkers> workers = workers_of(app);
  EXPECT_EQ(ok("stop_host"), not_hosting);
  EXPECT_EQ(ok("host_status"), not_hosting);
  EXPECT_TRUE(workers->wait_until_none(stop_patience));
  EXPECT_FALSE(HttpTestClient(port).connected());

  // The same port serves again once the old workers have let it go.
  auto again = json::parse(ok("start_host", port_args(port)));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ((*again)["port"], port);
  auto served = json::parse(fetch(port, rpc_request(R"({"command":"get_state"})")).body());
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ((*served)["data"], json::parse(ok("get_state")));
}

TEST_F(HostCommands, StartingWhileHostingKeepsTheRunningServer) {
  const Json status = start_anywhere();
  const std::uint16_t other = held.number();
  for (std::string args : {port_args(other), std::string("{}"), std::string("[]")}) {
    EXPECT_EQ(json::parse(ok("start_host", args)), status) << args;
  }
  EXPECT_TRUE(port_is_free(other));
}

TEST_F(HostCommands, APortAnotherSocketHoldsAnswersTheSystemsText) {
  PortHolder holder;
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(error("start_host", R"({"port":)" + std::to_string(holder.port()) + "}"),
            "Address already in use (os error 98)");
  EXPECT_EQ(ok("host_status"), not_hosting);
}

TEST_F(HostCommands, WithoutAPortHostingStartsOn8777) {
  // Held here so that the test never serves on a fixed port; whoever holds
  // it, the start must fail on that port.
  PortHolder holder(default_host_port);
  for (std::string_view args : {"{}", R"({"port":null})", "[8777]", "null"}) {
    EXPECT_EQ(error("start_host", args), "Address already in use (os error 98)") << args;
  }
  EXPECT_EQ(ok("host_status"), not_hosting);
}

// The lowest descriptor number not in use: a limit there leaves none to open.
rlim_t lowest_free_descriptor() {
  const int probe = dup(0);
  close(probe);
  return static_cast<rlim_t>(probe);
}

TEST_F(HostCommands, AStartThatRunsOutOfDescriptorsLeavesHostingUsable) {
  if (testing_support::runtime_needs_descriptors) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  const std::uint16_t port = held.number();
  const std::string args = port_args(port);
  const rlim_t lowest = lowest_free_descriptor();
  // One more descriptor each time, so that the start runs out at each of
  // its steps in turn: its event loop, the listening socket, the LAN probe.
  int refused = 0;
  std::optional<Json> started;
  for (rlim_t spare = 0; spare < 32 && !started; ++spare) {
    CommandOutcome outcome;
    {
      testing_support::DescriptorLimit limit(lowest + spare);
      ASSERT_TRUE(limit.applied());
      outcome = call("start_host", args);
    }
    if (outcome) {
      started = json::parse(*outcome).value_or(Json());
      continue;
    }
    ++refused;
    EXPECT_EQ(outcome.error(), "Too many open files (os error 24)") << spare;
    EXPECT_EQ(ok("host_status"), not_hosting) << spare;
    EXPECT_TRUE(port_is_free(port)) << spare;
  }
  EXPECT_GT(refused, 0);
  ASSERT_TRUE(started.has_value());
  // The first start with just enough for the server had none left for the
  // probe, so only the loopback address is listed.
  EXPECT_EQ((*started)["urls"], Json::array({"http://localhost:" + std::to_string(port)}));
  EXPECT_EQ(json::parse(ok("host_status")).value_or(Json()), *started);
  EXPECT_EQ(fetch(port, rpc_request(R"({"command":"get_state"})")).body(),
            R"({"error":"No game in progress","ok":false})");

  const std::shared_ptr<RunningWorkers> workers = workers_of(app);
  EXPECT_EQ(ok("stop_host"), not_hosting);
  ASSERT_TRUE(workers->wait_until_none(stop_patience));
  const Json again = json::parse(ok("start_host", args)).value_or(Json());
  EXPECT_EQ(again["hosting"], true);
  EXPECT_EQ(again["port"], port);
}

TEST_F(HostCommands, APoisonedHostLockIsReportedForGoodAndTheServerRunsOn) {
  const std::uint16_t port = start_anywhere()["port"];
  const std::shared_ptr<RunningWorkers> workers = workers_of(app);
  std::shared_ptr<std::atomic<bool>> stop;
  EXPECT_THROW((void)app.host.with([&](std::optional<HostHandle>& host) {
    stop = host->stop;
    throw std::runtime_error("a fault while hosting");
  }),
               std::runtime_error);

  for (std::string_view name : {"start_host", "stop_host", "host_status", "stop_host"}) {
    EXPECT_EQ(error(name), "host lock poisoned") << name;
  }
  EXPECT_EQ(fetch(port, rpc_request(R"({"command":"get_state"})")).body(),
            R"({"error":"No game in progress","ok":false})");
  // The game commands do not share that lock.
  EXPECT_EQ(error("get_state"), "No game in progress");

  stop->store(true);
  EXPECT_TRUE(workers->wait_until_none(stop_patience));
}

TEST_F(HostCommands, StoppingClosesAReplyNobodyReadsAndTheSamePortServesAgain) {
  ok("new_game", R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","seed":21}})");
  const std::uint16_t port = held.number();
  ok("start_host", port_args(port));
  const std::shared_ptr<RunningWorkers> workers = workers_of(app);
  // A client that asks for the game again and again and reads none of the
  // replies, until the server's write waits on it, which holds the
  // connection for the 30 s of its deadline unless the stop closes it.
  boost::asio::io_context io;
  tcp::socket client(io);
  client.open(tcp::v4());
  client.set_option(boost::asio::socket_base::receive_buffer_size(4096));
  client.connect(loopback(port));
  const std::string get_state = "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 23\r\n\r\n"
                                R"({"command":"get_state"})";
  std::string requests;
  for (int i = 0; i < 500; ++i) requests += get_state;
  boost::asio::write(client, boost::asio::buffer(requests));
  // The server has taken the connection once its first reply arrives.
  pollfd replied{client.native_handle(), POLLIN, 0};
  ASSERT_EQ(poll(&replied, 1, static_cast<int>(client_deadline.count() * 1000)), 1);

  EXPECT_EQ(ok("stop_host"), not_hosting);
  EXPECT_TRUE(workers->wait_until_none(stop_patience));
  const Json again = json::parse(ok("start_host", port_args(port))).value_or(Json());
  EXPECT_EQ(again["hosting"], true);
  EXPECT_EQ(again["port"], port);
}

TEST_F(HostCommands, TheProgramsEndStopsTheServerBehindAPoisonedHostLock) {
  const std::uint16_t port = held.number();
  ok("start_host", port_args(port));
  const std::shared_ptr<RunningWorkers> workers = workers_of(app);
  const auto fault = [](std::optional<HostHandle>&) { throw std::runtime_error("a fault while hosting"); };
  EXPECT_THROW((void)app.host.with(fault), std::runtime_error);
  stop_host_before_exit(app);
  EXPECT_TRUE(workers->wait_until_none(stop_patience));
  EXPECT_TRUE(port_is_free(port));
}

}  // namespace
}  // namespace veldmark
