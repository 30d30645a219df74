// Save writing and loading of a career's game, beside nlohmann's own writer
// and parser on the same bytes. The game is the late game of the command
// benchmarks, played through the commands, so its save is one that play
// makes and the loader takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "late_game.h"
#include "save/save_loader.h"
#include "save/save_writer.h"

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

}  // namespace

BENCHMARK(save_write_ours)->Name("save_write/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(save_write_reference)->Name("save_write/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(save_load_ours)->Name("save_load/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(save_load_reference)->Name("save_load/reference")->Unit(benchmark::kMillisecond);
