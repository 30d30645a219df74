// Browsers that play one game together, the desktop's commands beside
// theirs, and a stop while they play. Every run is bounded in the number of
// calls and by the clients' deadlines.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "api/command_table.h"
#include "api/save_commands.h"
#include "http_test_client.h"
#include "net/remote_server.h"
#include "playing_browser.h"
#include "remote_load.h"
#include "running_server.h"
#include "shell/game_access.h"
#include "shell/save_slots.h"

namespace veldmark {
namespace {

using namespace net_testing;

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
