// Whole matches between two fixed sides of eleven: how many the engine plays
// a second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "sim/game_rng.h"
#include "sim/match_engine.h"
#include "sim/match_side.h"
#include "sim/position_rating.h"

namespace {

using veldmark::Position;

// Builds one side from constants and its arguments alone, so every run measures the same two
// teams. Player ids run from first_id to first_id + 10, so two sides need starting ids at least 11
// apart to share none.
veldmark::MatchSide bench_side(std::string name, std::uint64_t team_id, std::uint64_t first_id, std::uint8_t base,
                               veldmark::Mentality mentality) {
  // One goalkeeper, four defenders, three midfielders and three attackers, in line with the
  // "4-3-3" set below.
  constexpr std::array<Position, 11> shape = {
      Position::Goalkeeper,        Position::WideDefender,      Position::CentralDefender,
      Position::CentralDefender,   Position::WideDefender,      Position::DefensiveMidfielder,
      Position::CentralMidfielder, Position::AttackingMidfielder, Position::WideAttacker,
      Position::CentralForward,    Position::WideAttacker};
  veldmark::MatchSide side;
  side.club_name = std::move(name);
  side.team_id = team_id;
  side.tactics = {"4-3-3", mentality, 55, 50, 55, 55, {}, {}};
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // Spreads the players without randomness: 7 and 23 share no factor, so the eleven offsets (0,
    // 7, 14, 21, 5, 12, ...) all differ and reach at most 21. With base 55, x runs from 55 to 76.
    // A base under 5 would make x - 5 wrap around for the first player.
    const auto x = static_cast<std::uint8_t>(base + (i * 7) % 23);
    const veldmark::Attributes attributes{x, static_cast<std::uint8_t>(x - 5), static_cast<std::uint8_t>(x + 3),
                                          x, static_cast<std::uint8_t>(x + 6), x, x, static_cast<std::uint8_t>(x - 2),
                                          x, static_cast<std::uint8_t>(x + 1), x, static_cast<std::uint8_t>(x + 4)};
    const auto ability = static_cast<std::uint8_t>(x + 2);
    side.players.push_back({first_id + i, attributes, veldmark::overall_rating(ability, attributes, shape[i]),
                            static_cast<std::uint8_t>(80 + i), shape[i]});
  }
  return side;
}

void simulate_match(benchmark::State& state) {
  const veldmark::MatchSide home = bench_side("Home United", 1, 100, 55, veldmark::Mentality::Attacking);
  const veldmark::MatchSide away = bench_side("Away Rovers", 2, 200, 50, veldmark::Mentality::Defensive);
  // Seeded anew on each call of this function, so each run starts from the same generator state.
  veldmark::GameRng rng{0x5eed};
  for (auto _ : state) {
    veldmark::MatchResult result = veldmark::simulate_match(rng, home, away);
    // Keeps the optimiser from dropping a match whose result nobody reads.
    benchmark::DoNotOptimize(result);
  }
  // One item is one match, so the summary reads in matches a second.
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(simulate_match)->Name("simulate_match/ours");
