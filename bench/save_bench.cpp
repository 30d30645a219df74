// Save writing and loading of a large game, beside nlohmann's own writer and
// parser on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "large_game.h"
#include "save/save_loader.h"
#include "save/save_writer.h"

namespace {

const veldmark::GameState& game() {
  static const veldmark::GameState instance = veldmark::bench::large_game(3);
  return instance;
}

const std::string& save_text() {
  static const std::string text = *veldmark::write_save_text(game(), "bench");
  return text;
}

void save_write_ours(benchmark::State& state) {
  for (auto _ : state) {
    auto text = veldmark::write_save_text(game(), "bench");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save_text().size()));
}

void save_write_reference(benchmark::State& state) {
  const nlohmann::json value = nlohmann::json::parse(save_text());
  for (auto _ : state) {
    auto text = value.dump(2);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save_text().size()));
}

void save_load_ours(benchmark::State& state) {
  for (auto _ : state) {
    auto loaded = veldmark::read_save_text(save_text());
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save_text().size()));
}

void save_load_reference(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(save_text());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * save_text().size()));
}

}  // namespace

BENCHMARK(save_write_ours)->Name("save_write/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(save_write_reference)->Name("save_write/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(save_load_ours)->Name("save_load/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(save_load_reference)->Name("save_load/reference")->Unit(benchmark::kMillisecond);
