// Reading large files from the saves folder, alone and at once. For one load
// and one first listing of crafted "members" files, and for two loads and two
// listings of them at once over the remote server: the resident memory at
// its height and 10 s after, each beside the process idle just before; over
// the server, the player's slowest get_state meanwhile beside the same
// request to the server idle. The same for folders of files that build
// many times their size: of an older schema and of the current one, listed
// alone, four at once, and beside loads; for files that build far more than
// their bytes in ways no estimate from the bytes foresaw (a million seeds in
// the metadata, 297,113 migrations, careers grown within every bound, records
// written as arrays, the largest loadable game either way); and for folders
// of 100,000 and 400,000 files that hold no save, with how long a later
// listing takes. And the listing's reply with 5,000 valid saves of another
// program in the folder, beside the most saves it lists.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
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
#include "array_form.h"
#include "largest_replies.h"
#include "late_game.h"
#include "temp_folder.h"
#include "memory/chunk_store.h"
#include "net/remote_server.h"
#include "save/save_writer.h"
#include "shell/game_access.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "state/play_limits.h"
#include "support/bounded_game.h"

namespace {

namespace fs = std::filesystem;
using veldmark::bench::net::largest_loadable;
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

// The most that pools held of the chunk store at once while it lives,
// beside what they held as it began: what the readings' accounts were
// charged at their height together, sampled each millisecond.
class PoolsHeight {
 public:
  PoolsHeight() : before_(veldmark::chunk_store::taken_bytes()), most_(before_) {
    sampler_ = std::thread([this] {
      while (!stop_) {
        most_ = std::max(most_.load(), veldmark::chunk_store::taken_bytes());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  PoolsHeight(const PoolsHeight&) = delete;
  PoolsHeight& operator=(const PoolsHeight&) = delete;
  ~PoolsHeight() { stop(); }

  double height_mib() {
    stop();
    return static_cast<double>(most_ - before_) / mib;
  }

 private:
  void stop() {
    stop_ = true;
    if (sampler_.joinable()) sampler_.join();
  }

  const std::size_t before_;
  std::atomic<std::size_t> most_;
  std::atomic<bool> stop_ = false;
  std::thread sampler_;
};

void count_memory(benchmark::State& state, double idle, double peak, double settled, double pools) {
  state.counters["peak_above_idle_mib"] = peak - idle;
  state.counters["settled_above_idle_mib"] = settled - idle;
  state.counters["pools_height_mib"] = pools;
}

// One call on the crafted files, through the slot functions.
void read_alone(benchmark::State& state, bool listing) {
  const veldmark::bench::TempFolder folder("veldmark-reading-bench");
  if (!write_crafted(folder.path())) return state.SkipWithError("the crafted files could not be written");
  for (auto _ : state) {
    const double idle = idle_mib();
    reset_peak();
    PoolsHeight pools;
    if (listing) {
      if (!veldmark::list_save_slots(folder.path()).empty()) return state.SkipWithError("a crafted file was listed");
    } else {
      veldmark::GameSlot game;
      if (veldmark::load_game_slot(game, folder.path(), "members-0")) return state.SkipWithError("it loaded");
    }
    const double peak = peak_mib();
    const double pools_height = pools.height_mib();
    std::this_thread::sleep_for(settling_time);
    count_memory(state, idle, peak, resident_mib(), pools_height);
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

// Reading work that runs beside the player: it answers whether it did what
// it should, and may ask the server.
using Reading = std::function<bool(tcp::endpoint server)>;

// The `readings` at once, each on a thread of its own, while the player asks
// the remote server, whose saves folder is `saves_dir`, for get_state one
// request after another: the resident memory at its height and 10 s later
// beside the process idle, and the player's slowest answer beside the same
// request to the server idle.
void read_beside_player(benchmark::State& state, const fs::path& saves_dir, const std::vector<Reading>& readings) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  veldmark::SharedGame shared = veldmark::make_shared_game();
  shared->with([&](std::optional<veldmark::GameState>& slot) { slot = *game; });
  auto started = veldmark::start_remote_server(shared, saves_dir, 0, "127.0.0.1");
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
    PoolsHeight pools;
    std::atomic<std::size_t> left = readings.size();
    std::atomic<bool> failed = false;
    std::atomic<bool> unanswered = false;
    std::vector<std::thread> readers;
    for (const Reading& reading : readings) {
      readers.emplace_back([&] {
        if (!reading(server)) failed = true;
        --left;
      });
    }
    double slowest_answer = 0;
    while (left > 0) {
      const auto asked = Clock::now();
      if (!ask(server, get_state)) unanswered = true;
      slowest_answer = std::max(slowest_answer, seconds_since(asked));
    }
    for (std::thread& reader : readers) reader.join();
    const double peak = peak_mib();
    const double pools_height = pools.height_mib();
    if (failed) return state.SkipWithError("a load or a listing did not do what it should");
    if (unanswered) return state.SkipWithError("the player's get_state was not answered");
    std::this_thread::sleep_for(settling_time);
    count_memory(state, idle, peak, resident_mib(), pools_height);
    state.counters["slowest_get_state_ms"] = slowest_answer * 1e3;
    state.counters["idle_get_state_ms"] = idle_answer * 1e3;
  }
  veldmark::stop_and_wait(*started);
}

// A request to the server that must be answered.
Reading asking(std::string request) {
  return [request = std::move(request)](tcp::endpoint server) { return ask(server, request).has_value(); };
}

// Two loads and two listings of the crafted files at once over the remote
// server.
void read_at_once(benchmark::State& state) {
  const veldmark::bench::TempFolder folder("veldmark-reading-bench");
  if (!write_crafted(folder.path())) return state.SkipWithError("the crafted files could not be written");
  read_beside_player(state, folder.path(),
                     {asking(R"({"command":"load_game","args":{"slot":"members-0"}})"),
                      asking(R"({"command":"list_saves"})"),
                      asking(R"({"command":"load_game","args":{"slot":"members-1"}})"),
                      asking(R"({"command":"list_saves"})")});
}

// A game of an older schema, 2.4 MB of 799,000 empty texts: the general
// route builds all of it, many times its bytes, before it finds no way to
// bring the schema up to date.
std::string older_save() {
  std::string text = R"({"metadata": {"save_schema_version": 0, "game_version_created": "0.1.10", )"
                     R"("last_game_version_loaded": "0.1.10", "world_seed": 1, "country_generation_seeds": []}, )"
                     R"("payload": [)";
  for (int value = 0; value < 799'000; ++value) text += value == 0 ? R"("")" : R"(,"")";
  return text + "]}";
}

// A new game of the current schema whose inbox holds 4.3 MB of items of
// empty texts.
std::string inbox_save() {
  const std::string save = new_game_save();
  const std::size_t inbox = save.find(R"("inbox":)");
  const std::size_t list = save.find('[', inbox);
  if (inbox == std::string::npos || list == std::string::npos) return {};
  constexpr std::string_view item = R"({"day":0,"title":"","body":"","kind":""})";
  std::string items(item);
  while (save.size() + items.size() < 4'300'000) items.append(",").append(item);
  if (save[list + 1] != ']') items += ',';
  return std::string(save).insert(list + 1, items);
}

// A new game of the current schema whose metadata lists as many country
// seeds, all 0, one to a line as the game writes its lists, as fill `bytes`.
std::string zeros_save(std::size_t bytes) {
  std::string save = new_game_save();
  const std::size_t list = save.find('[', save.find(R"("country_generation_seeds":)"));
  const std::size_t end = save.find(']', list);
  if (list == std::string::npos || end == std::string::npos) return {};
  constexpr std::string_view zero = "\n      0,";
  std::string zeros;
  while (save.size() - (end - list - 1) + zeros.size() + zero.size() < bytes) zeros.append(zero);
  if (!zeros.empty()) zeros.back() = '\n';
  return save.replace(list + 1, end - list - 1, zeros);
}

// A game of an older schema whose metadata lists 297,113 migrations, each as
// an array: 4.85 MB.
std::string migrations_save() {
  std::string text = R"({"metadata":{"save_schema_version":0,"game_version_created":"0.1.10",)"
                     R"("last_game_version_loaded":"0.1.10","world_seed":1,"country_generation_seeds":[],)"
                     R"("migration_history":[)";
  for (int record = 0; record < 297'113; ++record) text += record == 0 ? R"([0,1,"0.1.9",1])" : R"(,[0,1,"0.1.9",1])";
  return text + R"(]},"payload":[]})";
}

// The three-season career grown within every bound a load holds it to:
// up to 6,000 more players, as many as a save may hold, and its inbox full
// of long items.
std::optional<veldmark::GameState> grown_career() {
  auto game = veldmark::bench::three_seasons_game();
  if (!game) return std::nullopt;
  const veldmark::Player model = game->players.front();
  const std::size_t room = veldmark::players_limit - std::min(veldmark::players_limit, game->players.size());
  for (std::size_t added = 0; added < std::min<std::size_t>(6'000, room); ++added) {
    veldmark::Player player = model;
    player.id = game->ids.next++;
    player.team.reset();
    player.club.reset();
    player.contract.reset();
    game->players.push_back(std::move(player));
  }
  game->inbox.resize(400, veldmark::InboxItem{.day = 1, .title = std::string(200, 't'), .body = std::string(1'000, 'b'),
                                              .kind = "system"});
  return game;
}

// The late game with the most players a save may hold, the fixtures with
// their events and ratings, and a full inbox of empty texts.
std::optional<veldmark::GameState> most_records() {
  const auto& late = veldmark::bench::late_game();
  if (!late) return std::nullopt;
  return veldmark::testing_support::game_with_room_in_its_inbox(*late);
}

// The game's save, as the game writes it or with its records as arrays.
std::string saved(const std::optional<veldmark::GameState>& game, bool as_arrays) {
  if (!game) return {};
  if (as_arrays) return veldmark::bench::array_form_save(veldmark::save_metadata_for(*game, "crafted"), *game);
  return veldmark::write_save_text(*game, "crafted").value_or(std::string());
}

// A folder's files and what a listing of them must show.
struct Filled {
  std::size_t listed = 0;
  bool written = false;
};

// `count` copies of `text` named "{stem}-{n}" in `folder`, and how many of
// them a listing shows: each, if the text loads.
Filled fill(const fs::path& folder, std::string_view stem, const std::string& text, int count) {
  Filled filled{.listed = veldmark::api_load_game(text) ? static_cast<std::size_t>(count) : 0, .written = !text.empty()};
  for (int index = 0; index < count && filled.written; ++index) {
    std::ofstream out(folder / fmt::format("{}-{}.vmsave", stem, index), std::ios::binary);
    filled.written = static_cast<bool>(out << text);
  }
  return filled;
}

// A first listing of `folder` that shows `listed` saves.
Reading listing(const fs::path& folder, std::size_t listed) {
  return [folder, listed](tcp::endpoint) { return veldmark::list_save_slots(folder).size() == listed; };
}

// A load of the slot that goes ahead when `loads`, and is refused otherwise.
Reading loading(const fs::path& folder, std::string slot, bool loads) {
  return [folder, slot = std::move(slot), loads](tcp::endpoint) {
    veldmark::GameSlot game;
    return veldmark::load_game_slot(game, folder, slot).has_value() == loads;
  };
}

// Folders of 8 files of the older schema and of the current one with a full
// inbox, read in each way the player or remote clients may read them at once.
enum class Shape { older_listing, inbox_listing, four_listings, sixteen_and_two_loads, four_older_loads };

// Files that each build far more than their bytes, in ways no estimate from
// the bytes foresaw: a first listing of 8 copies, on every thread, or one
// load of one.
struct Building {
  std::string_view name;
  std::string (*make)();
  bool listing;
  // Whether the file is a save that loads, as it is meant to be: a file
  // refused on another bound would measure that refusal instead.
  bool loads;
};

const Building buildings[] = {
    {"zeros_10_mib_listing", [] { return zeros_save(10 << 20); }, true, true},
    {"zeros_10_mib_load", [] { return zeros_save(10 << 20); }, false, true},
    {"zeros_31_mib_listing", [] { return zeros_save(31 << 20); }, true, false},
    {"migrations_listing", migrations_save, true, false},
    {"grown_career_listing", [] { return saved(grown_career(), false); }, true, true},
    {"grown_career_as_arrays_listing", [] { return saved(grown_career(), true); }, true, true},
    {"career_as_arrays_listing", [] { return saved(veldmark::bench::three_seasons_game(), true); }, true, true},
    {"most_records_as_arrays_listing", [] { return saved(most_records(), true); }, true, true},
    // The largest loadable game holds more than any one file may bring in,
    // written either way: a listing reads as much of it as it may, and
    // refuses it.
    {"largest_loadable_listing", [] { return saved(largest_loadable().game, false); }, true, false},
    {"largest_loadable_as_arrays_listing", [] { return saved(largest_loadable().game, true); }, true, false},
};

void read_building(benchmark::State& state, const Building& building) {
  const std::string text = building.make();
  if (text.empty()) return state.SkipWithError("the file could not be made");
  const veldmark::bench::TempFolder server_folder("veldmark-reading-bench");
  const veldmark::bench::TempFolder folder("veldmark-reading-bench");
  const Filled filled = fill(folder.path(), "building", text, building.listing ? 8 : 1);
  if (!filled.written) return state.SkipWithError("the files could not be written");
  if ((filled.listed > 0) != building.loads) {
    return state.SkipWithError(building.loads ? "the file does not load" : "the file loads");
  }
  state.counters["file_mib"] = static_cast<double>(text.size()) / mib;
  read_beside_player(state, server_folder.path(),
                     {building.listing ? listing(folder.path(), filled.listed)
                                       : loading(folder.path(), "building-0", filled.listed > 0)});
}

void read_shape(benchmark::State& state, Shape shape) {
  const std::string older = older_save();
  const std::string inbox = inbox_save();
  if (inbox.empty()) return state.SkipWithError("the new game's save has no inbox");
  const bool inbox_loads = veldmark::api_load_game(inbox).has_value();
  const veldmark::bench::TempFolder server_folder("veldmark-reading-bench");
  std::vector<veldmark::bench::TempFolder> folders(4);
  bool written = true;
  std::vector<Reading> readings;
  const auto older_folder = [&](const veldmark::bench::TempFolder& folder) {
    const Filled filled = fill(folder.path(), "older", older, 8);
    written = written && filled.written;
    return filled.listed;
  };
  const auto inbox_folder = [&](const veldmark::bench::TempFolder& folder) {
    const Filled filled = fill(folder.path(), "inbox", inbox, 8);
    written = written && filled.written;
    return filled.listed;
  };
  switch (shape) {
    case Shape::older_listing:
      readings = {listing(folders[0].path(), older_folder(folders[0]))};
      break;
    case Shape::inbox_listing:
      readings = {listing(folders[0].path(), inbox_folder(folders[0]))};
      break;
    case Shape::four_listings:
      for (std::size_t index = 0; index < folders.size(); ++index) {
        const std::size_t listed = index % 2 == 0 ? older_folder(folders[index]) : inbox_folder(folders[index]);
        readings.push_back(listing(folders[index].path(), listed));
      }
      break;
    case Shape::sixteen_and_two_loads: {
      const std::size_t listed = older_folder(folders[0]) + inbox_folder(folders[0]);
      readings = {listing(folders[0].path(), listed), loading(folders[0].path(), "older-0", false),
                  loading(folders[0].path(), "inbox-0", inbox_loads)};
      break;
    }
    case Shape::four_older_loads:
      older_folder(folders[0]);
      for (int index = 0; index < 4; ++index) {
        readings.push_back(loading(folders[0].path(), fmt::format("older-{}", index), false));
      }
      break;
  }
  if (!written) return state.SkipWithError("the files could not be written");
  read_beside_player(state, server_folder.path(), readings);
}

// A first listing of a folder of `count` files under saves' names with
// names as long as the system allows, each "{}" as another program might
// leave: no save among them. They are links to a few files, which are made
// far faster than as many files; a file system takes some tens of thousands
// of links to one file. Then how long a later listing takes.
void foreign_files(benchmark::State& state, int count) {
  constexpr int links_each = 50'000;
  const veldmark::bench::TempFolder server_folder("veldmark-reading-bench");
  const veldmark::bench::TempFolder folder("veldmark-reading-bench");
  std::error_code error;
  for (int index = 0; index < count && !error; ++index) {
    const fs::path original = folder.path() / fmt::format("original-{}", index / links_each);
    if (index % links_each == 0 && !(std::ofstream(original, std::ios::binary) << "{}")) {
      return state.SkipWithError("the foreign files could not be written");
    }
    fs::create_hard_link(original, folder.path() / fmt::format("{:0>248}.vmsave", index), error);
  }
  if (error) return state.SkipWithError("the foreign files could not be linked");
  read_beside_player(state, server_folder.path(), {listing(folder.path(), 0)});
  const auto listed = Clock::now();
  if (!veldmark::list_save_slots(folder.path()).empty()) return state.SkipWithError("a foreign file was listed");
  state.counters["later_listing_ms"] = seconds_since(listed) * 1e3;
}

// The listing's reply with 5,000 valid saves that another program left,
// each a link to one new game's save, named after the slots a player's
// saves would sort behind.
void foreign_listing(benchmark::State& state) {
  constexpr int foreign_saves = 5000;
  const veldmark::bench::TempFolder folder("veldmark-reading-bench");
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

[[maybe_unused]] const bool buildings_registered = [] {
  for (const Building& building : buildings) {
    benchmark::RegisterBenchmark(("save_reading/" + std::string(building.name)).c_str(), read_building, building)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

BENCHMARK_CAPTURE(read_alone, load, false)->Name("save_reading/one_load")->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_alone, listing, true)
    ->Name("save_reading/one_first_listing")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(read_at_once)->Name("save_reading/four_at_once")->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_shape, older, Shape::older_listing)
    ->Name("save_reading/older_first_listing")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_shape, inbox, Shape::inbox_listing)
    ->Name("save_reading/inbox_first_listing")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_shape, four, Shape::four_listings)
    ->Name("save_reading/four_listings")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_shape, sixteen, Shape::sixteen_and_two_loads)
    ->Name("save_reading/sixteen_and_two_loads")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_shape, older_loads, Shape::four_older_loads)
    ->Name("save_reading/four_older_loads")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(foreign_files, 100000, 100'000)
    ->Name("save_reading/foreign_100000")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(foreign_files, 400000, 400'000)
    ->Name("save_reading/foreign_400000")
    ->Iterations(1)->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(foreign_listing)->Name("save_reading/foreign_listing")->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
