// The same seeded commands, sent to the window's dispatcher and over "/rpc"
// to a hosted game of its own, make the same game: every answer says the
// same in either JSON form, and the two saves are the same bytes.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/dispatcher.h"
#include "json/reader.h"
#include "net/http_test_client.h"
#include "net/running_server.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

struct Step {
  std::string command;
  std::string args;
};

// A season's commands from a new club: matchdays played at once, and now and
// then one played live in windows of a few minutes, with the Founder Draft
// taken by the program once the gateway ends, and senior matchdays after it.
std::vector<Step> a_seeded_season() {
  std::vector<Step> steps{
      {"new_game", R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","seed":21}})"}};
  for (int day = 0; day < 64; ++day) {
    if (day % 6 == 2) {
      steps.push_back({"advance_day", R"({"mode":"match"})"});
      steps.push_back({"start_match", "{}"});
      for (int minute : {3, 7, 30, 61}) steps.push_back({"sim_to", fmt::format(R"({{"minute":{}}})", minute)});
      steps.push_back({"finish_match", "{}"});
    } else {
      steps.push_back({"advance_day", R"({"mode":"play"})"});
    }
    if (day == 14) steps.push_back({"founder_draft_commit", R"({"picks":[],"auto_build":true})"});
  }
  steps.push_back({"save_game", R"({"slot":"season"})"});
  return steps;
}

// What an answer says, as a generic value whose keys sort, so that the
// window's compact form and the server's key-ordered form compare.
struct Said {
  bool ok = false;
  Json said;
};

// The server's form writes a rating held in single precision at its double
// value, the window's form at its shortest single-precision text; both stand
// for the same number.
void as_single_precision(Json& value) {
  if (value.is_number_float()) value = static_cast<double>(static_cast<float>(value.get<double>()));
  if (value.is_structured()) {
    for (Json& inner : value) as_single_precision(inner);
  }
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BothDoors, ASeededSeasonAnswersAndSavesTheSameThroughTheWindowAndOverRpc) {
  testing_support::TempFolder folder;
  AppState window{folder.path() / "window"};
  std::filesystem::create_directories(folder.path() / "window");
  std::filesystem::create_directories(folder.path() / "hosted");
  net_testing::RunningServer server(make_shared_game(), folder.path() / "hosted", net_testing::patient_limits);
  net_testing::BrowserClient browser(server.port());

  int refused = 0;
  int seasons_ended = 0;
  for (const Step& step : a_seeded_season()) {
    auto args = json::parse(step.args);
    ASSERT_TRUE(args.has_value()) << step.args;
    auto outcome = dispatch_command(desktop_commands(), window, step.command, *args);
    ASSERT_TRUE(outcome.has_value()) << step.command;
    Said from_window{outcome->has_value(), Json(outcome->has_value() ? Json() : Json(outcome->error()))};
    if (outcome->has_value()) {
      auto value = json::parse(**outcome);
      ASSERT_TRUE(value.has_value()) << step.command;
      from_window.said = std::move(*value);
    }

    net_testing::Response response;
    ASSERT_FALSE(browser.round_trip(
        net_testing::rpc_request(fmt::format(R"({{"command":"{}","args":{}}})", step.command, step.args)), response))
        << step.command;
    auto reply = json::parse(response.body());
    ASSERT_TRUE(reply.has_value()) << response.body().substr(0, 200);
    const bool ok = reply->value("ok", false);
    Said from_rpc{ok, ok ? (*reply)["data"] : (*reply)["error"]};

    as_single_precision(from_window.said);
    as_single_precision(from_rpc.said);
    ASSERT_EQ(from_rpc.ok, from_window.ok) << step.command << " " << step.args;
    ASSERT_EQ(from_rpc.said, from_window.said) << step.command << " " << step.args;
    refused += ok ? 0 : 1;
    if (step.command == "advance_day" && ok &&
        from_rpc.said.value("message", "").ends_with(" A new season begins.")) {
      ++seasons_ended;
    }
  }
  // The script must have played its season: a few calls find no match to play live.
  EXPECT_EQ(seasons_ended, 1);
  EXPECT_LT(refused, 10);

  const std::string windows_save = file_bytes(folder.path() / "window" / "season.vmsave");
  EXPECT_GT(windows_save.size(), 100'000u);
  EXPECT_EQ(file_bytes(folder.path() / "hosted" / "season.vmsave"), windows_save);
}

}  // namespace
}  // namespace veldmark
