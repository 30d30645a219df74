// Reading large files from the saves folder, alone and at once. For one load
// and one first listing of crafted "members" files, and for two loads and two
// listings of them at once over the remote server: the resident memory at
// its height and 10 s after, each beside the process idle just before; over
// the server, the player's slowest get_state meanwhile beside the same
// request to the server idle. And the listing's reply with 5,000 valid saves
// of another program in the folder, beside the most saves it lists.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "api/game_commands.h"
#include "api/reply.h"
#include "api/save_commands.h"
#include "late_game.h"
#include "net/remote_server.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr double mib = 1024.0 * 1024.0;
constexpr int crafted_files = 8;
constexpr auto settling_time = std::chrono::seconds(10);

double resident_mib() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / mib;
}

// The height of resident memory since the last `reset_peak`, from the
// kernel's own count, which no sampling can miss.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peak_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// A new game's save text, the envelope the crafted files borrow.
std::string new_game_save() {
  std::optional<veldmark::GameState> slot;
  veldmark::NewGameOptions options;
  options.club_name = "Foreign Club";
  options.country = "Iberia";
  options.difficulty = veldmark::Difficulty::Easy;
  options.seed = 7;
  if (!veldmark::api_new_game(slot, options)) return {};
  const auto saved = veldmark::api_save_game(*slot, "foreign");
  return saved ? saved->text : std::string();
}

// A file just under the file bound of sound metadata whose game is one
// object of 599,900 members, each a 16-character key and a 16-character
// text, indented to fill the file: as many texts as the value budget lets
// through, each costing far more built than its bytes.
std::string members_save(const std::string& envelope) {
  constexpr std::size_t members = 599'900;
  std::string text = envelope.substr(0, envelope.find("\"payload\""));
  text += "\"payload\": {";
  const std::size_t member_bytes = 2 * 18 + 3;
  const std::size_t indent = (veldmark::save_file_limit - text.size() - 8) / members - member_bytes;
  const std::string padding = "\n" + std::string(indent - 1, ' ');
  for (std::size_t i = 0; i < members; ++i) {
    text += fmt::format("{}\"k{:015}\": \"v{:015}\"{}", padding, i, i, i + 1 < members ? "," : "");
  }
  text += "\n}}\n";
  return text;
}

// A fresh saves folder, removed at the end.
class SavesFolder {
 public:
  SavesFolder() {
    std::string pattern = (fs::temp_directory_path() / "veldmark-reading-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  SavesFolder(const SavesFolder&) = delete;
  SavesFolder& operator=(const SavesFolder&) = delete;
  ~SavesFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The crafted files "members-0" to "members-7", in a folder of their own so
// that every listing of it is a first one.
bool write_crafted(const fs::path& folder) {
  const std::string text = members_save(new_game_save());
  if (text.size() > veldmark::save_file_limit) return false;
  for (int index = 0; index < crafted_files; ++index) {
    std::ofstream out(folder / fmt::format("members-{}.vmsave", index), std::ios::binary);
    if (!(out << text)) return false;
  }
  return true;
}

// The process idle, with what setting up freed given back first, so that
// what stays later is what the reading kept.
double idle_mib() {
  ::malloc_trim(0);
  return resident_mib();
}

void count_memory(benchmark::State& state, double idle, double peak, double settled) {
  state.counters["peak_above_idle_mib"] = peak - idle;
  state.counters["settled_above_idle_mib"] = settled - idle;
}

// One call on the crafted files, through the slot functions.
void read_alone(benchmark::State& state, bool listing) {
  SavesFolder folder;
  if (!write_crafted(folder.path())) return state.SkipWithError("the crafted files could not be written");
  for (auto _ : state) {
    const double idle = idle_mib();
    reset_peak();
    if (listing) {
      if (!veldmark::list_save_slots(folder.path()).empty()) return state.SkipWithError("a crafted file was listed");
    } else {
      veldmark::GameSlot game;
      if (veldmark::load_game_slot(game, folder.path(), "members-0")) return state.SkipWithError("it loaded");
    }
    const double peak = peak_mib();
    std::this_thread::sleep_for(settling_time);
    count_memory(state, idle, peak, resident_mib());
  }
}

// One request to the server, answered in full; nothing when it fails.
std::optional<std::string> ask(tcp::endpoint server, std::string body) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code error;
  stream.connect(server, error);
  http::request<http::string_body> request{http::verb::post, "/rpc", 11};
  request.set(http::field::host, "127.0.0.1");
  request.body() = std::move(body);
  request.prepare_payload();
  if (!error) http::write(stream, request, error);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (!error) http::read(stream, buffer, response, error);
  if (error || response.result() != http::status::ok) return std::nullopt;
  return std::move(response.body());
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Two loads and two listings of the crafted files at once over the remote
// server, while the player asks for get_state one request after another.
void read_at_once(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  SavesFolder folder;
  if (!write_crafted(folder.path())) return state.SkipWithError("the crafted files could not be written");
  veldmark::SharedGame shared = veldmark::make_shared_game();
  shared->with([&](std::optional<veldmark::GameState>& slot) { slot = *game; });
  auto started = veldmark::start_remote_server(shared, folder.path(), 0, "127.0.0.1");
  if (!started) return state.SkipWithError("the server did not start");
  const tcp::endpoint server(asio::ip::address_v4::loopback(), started->port);
  const std::string get_state = R"({"command":"get_state"})";
  for (auto _ : state) {
    double idle_answer = 0;
    for (int i = 0; i < 3; ++i) {
      const auto asked = Clock::now();
      if (!ask(server, get_state)) return state.SkipWithError("the idle server did not answer");
      idle_answer = std::max(idle_answer, seconds_since(asked));
    }
    const double idle = idle_mib();
    reset_peak();
    const std::string requests[] = {
        R"({"command":"load_game","args":{"slot":"members-0"}})", R"({"command":"list_saves"})",
        R"({"command":"load_game","args":{"slot":"members-1"}})", R"({"command":"list_saves"})"};
    std::atomic<int> left = std::size(requests);
    std::atomic<bool> failed = false;
    std::vector<std::thread> readers;
    for (const std::string& request : requests) {
      readers.emplace_back([&] {
        if (!ask(server, request)) failed = true;
        --left;
      });
    }
    double slowest_answer = 0;
    while (left > 0) {
      const auto asked = Clock::now();
      if (!ask(server, get_state)) failed = true;
      slowest_answer = std::max(slowest_answer, seconds_since(asked));
    }
    for (std::thread& reader : readers) reader.join();
    const double peak = peak_mib();
    if (failed) return state.SkipWithError("a request was not answered");
    std::this_thread::sleep_for(settling_time);
    count_memory(state, idle, peak, resident_mib());
    state.counters["slowest_get_state_ms"] = slowest_answer * 1e3;
    state.counters["idle_get_state_ms"] = idle_answer * 1e3;
  }
  veldmark::stop_and_wait(*started);
}

// The listing's reply with 5,000 valid saves that another program left,
// each a link to one new game's save, named after the slots a player's
// saves would sort behind.
void foreign_listing(benchmark::State& state) {
  constexpr int foreign_saves = 5000;
  SavesFolder folder;
  const std::string save = new_game_save();
  const fs::path original = folder.path() / "original";
  if (save.empty() || !(std::ofstream(original, std::ios::binary) << save)) {
    return state.SkipWithError("the save could not be written");
  }
  std::error_code error;
  for (int index = 0; index < foreign_saves && !error; ++index) {
    fs::create_hard_link(original, folder.path() / fmt::format("foreign-{:04}.vmsave", index), error);
  }
  if (error) return state.SkipWithError("the foreign saves could not be linked");
  std::size_t reply_bytes = 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    const auto summaries = veldmark::list_save_slots(folder.path());
    if (summaries.empty()) return state.SkipWithError("the listing left out every save");
    listed = summaries.size();
    std::string reply;
    veldmark::append_reply_key_ordered(reply, veldmark::Reply(summaries));
    reply_bytes = reply.size();
  }
  state.counters["reply_kib"] = static_cast<double>(reply_bytes) / 1024.0;
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["slot_limit"] = static_cast<double>(veldmark::save_slot_limit);
}

}  // namespace

BENCHMARK_CAPTURE(read_alone, load, false)->Name("save_reading/one_load")->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_alone, listing, true)
    ->Name("save_reading/one_first_listing")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(read_at_once)->Name("save_reading/four_at_once")->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(foreign_listing)->Name("save_reading/foreign_listing")->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
