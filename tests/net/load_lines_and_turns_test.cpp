// Calls that wait their turn: on the saves folder, in a line where each
// address has a share, and a call past its share or past the whole line is
// refused at once; on the game, in turns by address, holding no worker
// while they wait.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "game_held.h"
#include "http_test_client.h"
#include "net/http_connection.h"
#include "remote_load.h"
#include "running_server.h"
#include "server_queues.h"
#include "shell/byte_budget.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "state/codec.h"

namespace veldmark {
namespace {

using namespace net_testing;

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
    ASSERT_TRUE(within(patience, [&] { return read_by_server(server.port(), client.local_endpoint()); })) << "call " << i << " unread";
  }
  HttpTestClient player(server.port(), asio::ip::make_address_v4("127.0.0.3"));
  ASSERT_TRUE(player.connected());
  ASSERT_FALSE(player.send(rpc_request(rpc_body("get_state"))));
  ASSERT_TRUE(within(patience, [&] { return read_by_server(server.port(), player.local_endpoint()); })) << "the player's call unread";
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

}  // namespace
}  // namespace veldmark
