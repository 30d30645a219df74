// The replies of the remote server: every command's largest reply on the
// largest game a save may hold, beside the same on a new game with every
// kept text and line-up at its bound, and the reply of a late game view
// written straight in key order, beside building a generic value and
// dumping it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/build_game_view.h"
#include "api/reply.h"
#include "largest_replies.h"
#include "late_game.h"
#include "net/remote_reply.h"
#include "net_figures.h"

namespace veldmark::bench::net {

// A command's largest reply on the largest loadable game, or on a new game
// with every kept text and line-up at its bound.
void command_reply(benchmark::State& state, const veldmark::CommandEntry* entry, bool loaded) {
  const auto& game = loaded ? largest_loadable().game : largest_made();
  if (!game) return state.SkipWithError("a text or list at its bound was refused");
  const LargestReply* largest = nullptr;
  for (auto _ : state) largest = &largest_reply(*entry, *game);
  state.counters["reply_bytes"] = static_cast<double>(largest->bytes);
  state.counters["calls"] = static_cast<double>(largest->calls);
  state.counters["refused"] = static_cast<double>(largest->refused);
  if (loaded) state.counters["save_bytes"] = static_cast<double>(largest_loadable().save_bytes);
}

// The remote body of a late game view: written straight in key order.
void remote_reply_ours(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::Reply reply(veldmark::build_game_view(*game));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    if (!veldmark::append_reply_key_ordered(out, reply)) return state.SkipWithError("not valid UTF-8");
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The same bytes by way of a generic value.
void remote_reply_reference(benchmark::State& state) {
  const auto& game = veldmark::bench::late_game();
  if (!game) return state.SkipWithError("the late game could not be built");
  const veldmark::Reply reply(veldmark::build_game_view(*game));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto value = veldmark::reply_json(reply);
    if (!value) return state.SkipWithError(value.error().c_str());
    const std::string dumped = value->dump();
    bytes = dumped.size();
    benchmark::DoNotOptimize(dumped);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace veldmark::bench::net
