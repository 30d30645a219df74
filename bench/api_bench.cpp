// The command API on a late game (three senior seasons of a 20-club league):
// the game view in both JSON forms, a whole season command by command with
// its replies, and the commands a client calls most.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/build_game_view.h"
#include "late_game.h"
#include "save/save_writer.h"

namespace {

using veldmark::ArgValue;
using veldmark::GameState;
using veldmark::bench::late_game;
using veldmark::bench::run_command;
using veldmark::bench::season_turned;

// The late game in a slot of its own, or nothing (and the benchmark skipped)
// when it could not be built.
std::optional<GameState> late_slot(benchmark::State& state, const std::optional<GameState>& game) {
  if (!game) state.SkipWithError("the late game could not be built");
  return game;
}

// Runs a command that must succeed; a refusal stops the benchmark.
bool run_ok(benchmark::State& state, std::optional<GameState>& slot, std::string_view name,
            std::vector<ArgValue> args = {}) {
  auto answer = run_command(slot, name, args);
  if (!answer) {
    state.SkipWithError((std::string(name) + " refused: " + answer.error()).c_str());
    return false;
  }
  benchmark::DoNotOptimize(answer);
  return true;
}

void game_view_ours(benchmark::State& state) {
  const auto& game = late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto text = veldmark::reply_text(veldmark::Reply(veldmark::build_game_view(*game)));
    if (!text) return state.SkipWithError(text.error().c_str());
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["view_bytes"] = static_cast<double>(bytes);
  state.counters["players"] = static_cast<double>(game->players.size());
}

void game_view_reference(benchmark::State& state) {
  const auto& game = late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const auto text = veldmark::reply_text(veldmark::Reply(veldmark::build_game_view(*game)));
  if (!text) return state.SkipWithError(text.error().c_str());
  for (auto _ : state) {
    const auto value = veldmark::reply_json(veldmark::Reply(veldmark::build_game_view(*game)));
    if (!value) return state.SkipWithError(value.error().c_str());
    const std::string dumped = value->dump();
    benchmark::DoNotOptimize(dumped);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

// A whole senior season from `start` by Play, every reply built as the
// client would receive it, and the size of the save it leaves.
void season_by_commands(benchmark::State& state, const std::optional<GameState>& start) {
  if (!start) return state.SkipWithError("the late game could not be built");
  std::optional<GameState> slot;
  std::int64_t commands = 0;
  for (auto _ : state) {
    state.PauseTiming();
    slot = start;
    commands = 0;
    state.ResumeTiming();
    bool turned = false;
    for (; !turned && commands < 100; ++commands) {
      std::vector<ArgValue> args{std::string("play")};
      auto answer = run_command(slot, "advance_day", args);
      if (!answer) return state.SkipWithError(answer.error().c_str());
      turned = std::get<veldmark::AdvanceDayResult>(*answer).message.ends_with(season_turned);
    }
    if (!turned) return state.SkipWithError("the season did not turn within 100 advances");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["commands"] = static_cast<double>(commands);
  const auto save = veldmark::write_save_text(*slot, "bench");
  state.counters["save_bytes"] = save ? static_cast<double>(save->size()) : 0.0;
}

// From the end of the third season through the end of the fourth.
void api_season(benchmark::State& state) { season_by_commands(state, veldmark::bench::three_seasons_game()); }

// A long career must not slow down: its twentieth season beside its first.
void career_season_20(benchmark::State& state) { season_by_commands(state, veldmark::bench::career_season_start(20)); }
void career_season_1(benchmark::State& state) { season_by_commands(state, veldmark::bench::career_season_start(1)); }

// A command that leaves the game as it was, called on one slot throughout.
void read_only_command(benchmark::State& state, std::string_view name) {
  std::optional<GameState> slot = late_slot(state, late_game());
  if (!slot) return;
  for (auto _ : state) {
    if (!run_ok(state, slot, name)) return;
  }
  state.SetItemsProcessed(state.iterations());
}

void cmd_get_state(benchmark::State& state) { read_only_command(state, "get_state"); }
void cmd_transfer_market(benchmark::State& state) { read_only_command(state, "transfer_market"); }
void cmd_contracts(benchmark::State& state) { read_only_command(state, "contracts"); }

// Each advance starts again from the late game, copied outside the timing.
void cmd_advance_day_week(benchmark::State& state) {
  const auto& start = late_game();
  if (!start) return state.SkipWithError("the late game could not be built");
  std::optional<GameState> slot;
  for (auto _ : state) {
    state.PauseTiming();
    slot = start;
    state.ResumeTiming();
    if (!run_ok(state, slot, "advance_day", {std::string("week")})) return;
  }
  state.SetItemsProcessed(state.iterations());
}

// Kick-off, then the clock minute by minute to full time: 91 commands.
void cmd_sim_to_90(benchmark::State& state) {
  const auto& start = late_game();
  if (!start) return state.SkipWithError("the late game could not be built");
  std::optional<GameState> slot;
  for (auto _ : state) {
    state.PauseTiming();
    slot = start;
    state.ResumeTiming();
    if (!run_ok(state, slot, "start_match")) return;
    for (std::uint8_t minute = 1; minute <= 90; ++minute) {
      if (!run_ok(state, slot, "sim_to", {minute})) return;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["calls"] = 91;
}

}  // namespace

// Each keeps the run's minimum time: a time of its own would become part of
// its name and part it from its reference.
BENCHMARK(game_view_ours)->Name("game_view/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(game_view_reference)->Name("game_view/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(api_season)->Name("api_season/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(career_season_20)->Name("career_season_20/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(career_season_1)->Name("career_season_20/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(cmd_get_state)->Name("cmd_get_state/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(cmd_advance_day_week)->Name("cmd_advance_day_week/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(cmd_sim_to_90)->Name("cmd_sim_to_90/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(cmd_transfer_market)->Name("cmd_transfer_market/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(cmd_contracts)->Name("cmd_contracts/ours")->Unit(benchmark::kMicrosecond);
