// A whole new world: 13 clubs, 572 players and 156 fixtures from the options
// of the new-game form.
#include <benchmark/benchmark.h>

#include "rules/new_game.h"

namespace {

void generate_new_game(benchmark::State& state) {
  const veldmark::NewGameOptions options{
      .club_name = "Harbour City Rovers", .country = "Iberia", .difficulty = veldmark::Difficulty::Medium};
  for (auto _ : state) {
    veldmark::GameState game = veldmark::generate_new_game(options);
    benchmark::DoNotOptimize(game);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(generate_new_game)->Name("generate_new_game/ours")->Unit(benchmark::kMicrosecond);
