// A whole senior season of the largest league (Iberia, 20 clubs, 380
// fixtures) advanced matchday by matchday with Play, through the season end,
// and the size of the saved game it leaves behind.
#include <benchmark/benchmark.h>

#include <string>

#include "rules/advance.h"
#include "rules/draft.h"
#include "rules/new_game.h"
#include "save/save_writer.h"
#include "sim/seeds.h"

namespace {

// A club just through the Founder Draft. The gateway season is not played:
// the measured season starts from the draft either way.
veldmark::GameState drafted_game() {
  veldmark::GameState game = veldmark::generate_new_game(
      {.club_name = "Harbour City Rovers", .country = "Iberia", .difficulty = veldmark::Difficulty::Medium});
  game.founder_draft_available = true;
  veldmark::GameRng rng = veldmark::action_seed(game.world_seed, ++game.rng_nonce);
  if (!veldmark::draft_commit(game, {}, true, rng)) return {};
  return game;
}

// Far more than the matchdays and the season's turning points of a season.
constexpr int most_advances = 400;

void senior_season(benchmark::State& state) {
  const veldmark::GameState start = drafted_game();
  if (!start.primary_division) {
    state.SkipWithError("the Founder Draft failed");
    return;
  }
  veldmark::GameState game;
  for (auto _ : state) {
    state.PauseTiming();
    game = start;
    state.ResumeTiming();
    // Each advance has a generator of its own, as the game commands do.
    bool season_over = false;
    for (int advances = 0; !season_over && advances < most_advances; ++advances) {
      veldmark::GameRng rng = veldmark::action_seed(game.world_seed, ++game.rng_nonce);
      const veldmark::AdvanceResult result = veldmark::advance_calendar(game, rng, veldmark::AdvanceMode::Play);
      season_over = result.message.ends_with(" A new season begins.");
    }
    // An advance never fails; one that holds the calendar back says why in
    // its message, and the season would never end.
    if (!season_over) return state.SkipWithError("the season did not end");
  }
  const auto save = veldmark::write_save_text(game, "bench");
  state.counters["save_bytes"] = save ? static_cast<double>(save->size()) : 0.0;
}

}  // namespace

BENCHMARK(senior_season)->Name("senior_season/ours")->Unit(benchmark::kMillisecond);
