// The game every load test starts from, the bodies of its calls and the
// check of their replies.
#include "remote_load.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "shell/argument_records.h"
#include "state/codec.h"

namespace veldmark::net_testing {
namespace {

// Options in their array form, which is accepted only with all eight elements, so the nulls have
// to hold their places.
constexpr std::string_view opts_json = R"(["Harbour Town","Iberia","easy",null,null,null,null,11])";

}  // namespace

NewGameOptions harbour_town() { return *read_new_game_options(*json::parse(opts_json)); }

// Both parts are pasted in unescaped: `args` must already be JSON text, and `command` must need no
// escaping.
std::string rpc_body(std::string_view command, std::string_view args) {
  return R"({"command":")" + std::string(command) + R"(","args":)" + std::string(args) + "}";
}

std::string set_tactics_body(std::uint64_t team_id, int tempo, int pressing) {
  return rpc_body("set_tactics", R"({"team_id":)" + std::to_string(team_id) +
                                     R"(,"tactics":{"formation":"4-4-2","mentality":"balanced","pressing":)" +
                                     std::to_string(pressing) + R"(,"defensive_line":50,"tempo":)" +
                                     std::to_string(tempo) + R"(,"width":50}})");
}

// Reads each thread's state from /proc, one after another, so the answer isn't a snapshot of a
// single moment.
bool others_asleep() {
  const std::string caller = std::to_string(::gettid());
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    // The caller is running while it looks, so it would always count as awake.
    if (task.path().filename() == caller) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name, which is in parentheses and may hold any byte.
    const std::size_t name_end = line.rfind(')');
    // In "12 (a b) S" the last parenthesis is at 7 and the state at 9. A thread that ended
    // meanwhile yields no line and is passed over.
    if (name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] != 'S') return false;
  }
  // An unreadable task folder skips the loop, which must not pass for everyone sleeping.
  return !error;
}

bool is_ok_reply(const Response& response) {
  const std::string& body = response.body();
  return response.result() == http::status::ok && body.starts_with(R"({"data":)") &&
         body.ends_with(R"(,"ok":true})") && Json::accept(body);
}

}  // namespace veldmark::net_testing
