// The strict reader against nlohmann's own parser on the same generated text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// About 3 MB of records shaped like a saved game: nested objects with ids,
// names, small numbers, ratings and lists.
const std::string& sample_text() {
  static const std::string text = [] {
    nlohmann::json players = nlohmann::json::array();
    std::uint64_t state = 12345;
    auto next = [&state] {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return state >> 33;
    };
    for (int i = 0; i < 6000; ++i) {
      nlohmann::json attributes = nlohmann::json::object();
      for (const char* key : {"passing", "dribbling", "shooting", "defending", "pace", "strength", "stamina",
                              "vision", "decision_making", "work_rate", "composure", "goalkeeping"}) {
        attributes[key] = next() % 100;
      }
      players.push_back({{"id", 1000 + i},
                         {"first_name", "Player\u00e9" + std::to_string(next() % 500)},
                         {"last_name", "Name " + std::to_string(next() % 900)},
                         {"age", 16 + next() % 20},
                         {"attributes", attributes},
                         {"rating", static_cast<double>(static_cast<float>(next() % 1000) / 100.0f)},
                         {"wage", -static_cast<std::int64_t>(next() % 100000)},
                         {"secondary_positions", {"WideDefender", "CentralMidfielder"}},
                         {"contract", nullptr},
                         {"injured", next() % 2 == 0}});
    }
    return *veldmark::json::write_pretty(nlohmann::json{{"players", players}});
  }();
  return text;
}

void json_parse_ours(benchmark::State& state) {
  const auto& text = sample_text();
  for (auto _ : state) {
    auto value = veldmark::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void json_parse_reference(benchmark::State& state) {
  const auto& text = sample_text();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A copy of the parsed value, freed again: the same values built with no
// text read at all. Both parsers return such values and pay this too.
void json_parse_copy(benchmark::State& state) {
  const auto& text = sample_text();
  const auto parsed = nlohmann::json::parse(text);
  for (auto _ : state) {
    auto value = parsed;
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(json_parse_ours)->Name("json_parse/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(json_parse_reference)->Name("json_parse/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(json_parse_copy)->Name("json_parse/copy")->Unit(benchmark::kMillisecond);
