#pragma once

// What every load test shares: the fixture, with a new game and a saves
// folder of its own, the bodies of the calls the clients make, the check of
// a successful reply, and the wait for what the server does at once.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "http_test_client.h"
#include "rules/new_game_options.h"
#include "shell/game_access.h"
#include "shell/shared_game.h"
#include "support/temp_folder.h"

namespace veldmark::net_testing {

NewGameOptions harbour_town();

std::string rpc_body(std::string_view command, std::string_view args = "{}");

std::string set_tactics_body(std::uint64_t team_id, int tempo, int pressing);

// Whether a reply is a valid success: whole JSON text, and keys in byte
// order put "data" first and "ok" last.
bool is_ok_reply(const Response& response);

// Whether every thread of this process but the caller sleeps, so that the
// server has done all it can until something wakes it: what it read has
// gone as far as it goes, not only out of the system's buffers.
bool others_asleep();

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
inline constexpr std::chrono::seconds patience{30};

class RemoteLoad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(start_new_game(*game_, harbour_town()).has_value()); }

  testing_support::TempFolder folder_;
  SharedGame game_ = make_shared_game();
};

}  // namespace veldmark::net_testing
