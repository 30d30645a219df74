// Save writing and loading of a career's game, beside nlohmann's own writer
// and parser on the same bytes. The game is the late game of the command
// benchmarks, played through the commands, so its save is one that play
// makes and the loader takes. The player's own save and load, through the
// slot functions that the window and /rpc call, are timed beside nlohmann's
// parse of the same file and its dump written to a file, on that game's
// save of 2.7 MB and on the same career's at the end of its fourth season,
// 5.3 MB, with the minor page faults of each call; and so are the same save
// and load through "/rpc", the remote player's path, on the server on
// loopback, beside the slot functions.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "late_game.h"
#include "loopback_server.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "shell/save_slots.h"
#include "temp_folder.h"

namespace {

// The career's save, or the sentence that says why there is none: a game
// that could not be played, or a save the loader refuses, which a figure
// would time in place of a load.
const std::expected<std::string, std::string>& career_save() {
  static const std::expected<std::string, std::string> text = []() -> std::expected<std::string, std::string> {
    const auto& game = veldmark::bench::late_game();
    if (!game) return std::unexpected("the late game could not be built");
    auto text = veldmark::write_save_text(*game, "bench");
    if (!text) return text;
    if (auto loaded = veldmark::read_save_text(*text); !loaded) {
      return std::unexpected("the loader refuses the career's save: " + loaded.error());
    }
    return text;
  }();
  return text;
}

void save_write_ours(benchmark::State& state) {
  const auto& save = career_save();
  if (!save) return state.SkipWithError(save.error().c_str());
  const veldmark::GameState& game = *veldmark::bench::late_game();
  for (auto _ : state) {
    auto text = veldmark::write_save_text(game, "bench");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save->size()));
}

void save_write_reference(benchmark::State& state) {
  const auto& save = career_save();
  if (!save) return state.SkipWithError(save.error().c_str());
  const nlohmann::json value = nlohmann::json::parse(*save);
  for (auto _ : state) {
    auto text = value.dump(2);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save->size()));
}

void save_load_ours(benchmark::State& state) {
  const auto& save = career_save();
  if (!save) return state.SkipWithError(save.error().c_str());
  for (auto _ : state) {
    auto loaded = veldmark::read_save_text(*save);
    if (!loaded) return state.SkipWithError(loaded.error().c_str());
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save->size()));
}

void save_load_reference(benchmark::State& state) {
  const auto& save = career_save();
  if (!save) return state.SkipWithError(save.error().c_str());
  for (auto _ : state) {
    auto value = nlohmann::json::parse(*save);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save->size()));
}

long minor_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A folder whose slot "career" holds the save of `game`, written by the
// player's own save, and the running game it was saved from.
struct CareerSlot {
  veldmark::bench::TempFolder folder{"veldmark-slot-bench"};
  veldmark::GameSlot game;
  std::string text;
};

const std::optional<veldmark::GameState>& career_at(bool season_end) {
  return season_end ? veldmark::bench::season_end_game() : veldmark::bench::late_game();
}

// The slot, or nothing when the game could not be played or saved.
std::optional<std::string> fill_slot(CareerSlot& slot, bool season_end) {
  const auto& played = career_at(season_end);
  if (!played) return "the career could not be played";
  (void)slot.game.with([&](std::optional<veldmark::GameState>& running) { running = *played; });
  if (auto saved = veldmark::save_game_slot(slot.game, slot.folder.path(), "career"); !saved) return saved.error();
  std::ifstream file(slot.folder.path() / "career.vmsave", std::ios::binary);
  slot.text.assign(std::istreambuf_iterator<char>(file), {});
  return std::nullopt;
}

void count_faults(benchmark::State& state, long before, const std::string& text) {
  state.counters["faults_per_call"] =
      static_cast<double>(minor_faults() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void slot_load_ours(benchmark::State& state, bool season_end) {
  CareerSlot slot;
  if (auto fault = fill_slot(slot, season_end)) return state.SkipWithError(fault->c_str());
  const long before = minor_faults();
  for (auto _ : state) {
    if (auto view = veldmark::load_game_slot(slot.game, slot.folder.path(), "career"); !view) {
      return state.SkipWithError(view.error().c_str());
    }
  }
  count_faults(state, before, slot.text);
}

void slot_load_reference(benchmark::State& state, bool season_end) {
  CareerSlot slot;
  if (auto fault = fill_slot(slot, season_end)) return state.SkipWithError(fault->c_str());
  const long before = minor_faults();
  for (auto _ : state) {
    std::ifstream file(slot.folder.path() / "career.vmsave", std::ios::binary);
    auto value = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    benchmark::DoNotOptimize(value);
  }
  count_faults(state, before, slot.text);
}

void slot_save_ours(benchmark::State& state, bool season_end) {
  CareerSlot slot;
  if (auto fault = fill_slot(slot, season_end)) return state.SkipWithError(fault->c_str());
  const long before = minor_faults();
  for (auto _ : state) {
    if (auto saved = veldmark::save_game_slot(slot.game, slot.folder.path(), "career"); !saved) {
      return state.SkipWithError(saved.error().c_str());
    }
  }
  count_faults(state, before, slot.text);
}

void slot_save_reference(benchmark::State& state, bool season_end) {
  CareerSlot slot;
  if (auto fault = fill_slot(slot, season_end)) return state.SkipWithError(fault->c_str());
  const nlohmann::json value = nlohmann::json::parse(slot.text);
  const long before = minor_faults();
  for (auto _ : state) {
    std::ofstream(slot.folder.path() / "reference.json", std::ios::binary) << value.dump(2);
  }
  count_faults(state, before, slot.text);
}

// The player's save or load of the career's slot through "/rpc", one call
// after another on one connection, each timed from its request to the end of
// its reply, since the work is done on the server's threads. A call that is
// refused ends the figure, so no refusal is timed as a save or a load.
void rpc_slot_call(benchmark::State& state, bool season_end, std::string_view command) {
  namespace http = boost::beast::http;
  CareerSlot slot;
  if (auto fault = fill_slot(slot, season_end)) return state.SkipWithError(fault->c_str());
  const veldmark::bench::BenchServer server(*career_at(season_end), slot.folder.path());
  if (!server.running()) return state.SkipWithError("the server did not start");
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  boost::beast::error_code error;
  stream.connect(server.endpoint(), error);
  if (error) return state.SkipWithError("the player could not connect");
  const auto request = veldmark::bench::loopback_request(
      http::verb::post, "/rpc", veldmark::bench::rpc_body(command, R"({"slot":"career"})"));
  boost::beast::flat_buffer buffer;
  const long before = minor_faults();
  for (auto _ : state) {
    const auto asked = std::chrono::steady_clock::now();
    http::response<http::string_body> response;
    http::write(stream, request, error);
    if (!error) http::read(stream, buffer, response, error);
    if (error || response.result() != http::status::ok || !response.body().ends_with(R"("ok":true})")) {
      return state.SkipWithError(("the player's " + std::string(command) + " failed").c_str());
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  }
  count_faults(state, before, slot.text);
}

}  // namespace

BENCHMARK_CAPTURE(slot_load_ours, late, false)->Name("slot_load_2_7_mb/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_load_reference, late, false)->Name("slot_load_2_7_mb/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_save_ours, late, false)->Name("slot_save_2_7_mb/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_save_reference, late, false)->Name("slot_save_2_7_mb/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_load_ours, end, true)->Name("slot_load_5_3_mb/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_load_reference, end, true)->Name("slot_load_5_3_mb/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_save_ours, end, true)->Name("slot_save_5_3_mb/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(slot_save_reference, end, true)->Name("slot_save_5_3_mb/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rpc_slot_call, load_late, false, "load_game")
    ->Name("rpc_load_2_7_mb")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rpc_slot_call, save_late, false, "save_game")
    ->Name("rpc_save_2_7_mb")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rpc_slot_call, load_end, true, "load_game")
    ->Name("rpc_load_5_3_mb")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rpc_slot_call, save_end, true, "save_game")
    ->Name("rpc_save_5_3_mb")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(save_write_ours)->Name("save_write/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(save_write_reference)->Name("save_write/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(save_load_ours)->Name("save_load/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(save_load_reference)->Name("save_load/reference")->Unit(benchmark::kMillisecond);
