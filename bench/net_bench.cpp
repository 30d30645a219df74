// Registers every figure of the remote server in one place, in the order
// they run: each figure of resident memory takes its idle reference in a
// process that holds what the figures before it built, such as the largest
// games, kept for every figure that serves them.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "api/command_table.h"
#include "largest_replies.h"
#include "loopback_server.h"
#include "net_figures.h"

namespace veldmark::bench::net {

BENCHMARK(remote_get_state)->Name("remote_64_conns/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(remote_static_index)->Name("remote_64_conns/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(idle_connections_memory)->Name("idle_conns_heap/ours")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(idle_connections_memory)
    ->Name("idle_conns_heap/reference")
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(endless_extension_memory)->Name("endless_extension_rss")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(unread_game_views)->Name("unread_replies_rss")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saves_folder_flood, save_game, rpc_body("save_game", "{}"), false)
    ->Name("saves_folder_flood/save_game")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saves_folder_flood, load_game_refused, rpc_body("load_game", R"({"slot":"refused"})"), true)
    ->Name("saves_folder_flood/load_game_of_a_refused_32_mib_file")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Readers of one view, which they share, and readers of views of their
// own, with small requests and with requests padded to the body cap.
[[maybe_unused]] const bool readers_registered = [] {
  constexpr std::pair<const char*, ReadersShape> shapes[] = {
      {"readers/256_from_4/one_view", {256, 4, false, false}},
      {"readers/256_from_4/own_views", {256, 4, true, false}},
      {"readers/1000_from_16/own_views", {1000, 16, true, false}},
      {"readers/256_from_4/own_views_1_mib_requests", {256, 4, true, true}},
      {"readers/1000_from_16/own_views_1_mib_requests", {1000, 16, true, true}},
  };
  for (const auto& [name, shape] : shapes) {
    benchmark::RegisterBenchmark(name, many_readers, shape)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return true;
}();
// Every command whose reply is measured, on the largest loadable game beside
// a new game with every kept text and line-up at its bound, and 64 unread
// readers of it on the largest loadable game.
[[maybe_unused]] const bool command_replies_registered = [] {
  for (const veldmark::CommandEntry& entry : veldmark::command_table()) {
    if (!replies_measured(entry)) continue;
    const std::string name(entry.name);
    benchmark::RegisterBenchmark(("command_reply/" + name + "/ours").c_str(), command_reply, &entry, true)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("command_reply/" + name + "/reference").c_str(), command_reply, &entry, false)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("unread_replies_rss_loaded/" + name).c_str(), unread_loaded_replies, &entry)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
BENCHMARK_CAPTURE(small_values_flood, player_idle, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(small_values_flood, player_saves_and_lists, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(announced_bodies)->Name("announced_bodies/140")->Arg(140)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(announced_bodies)->Name("announced_bodies/1000")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(remote_reply_ours)->Name("remote_reply_text/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(remote_reply_reference)->Name("remote_reply_text/reference")->Unit(benchmark::kMicrosecond);
// The first answer to an idle server is the reference of every crowd.
[[maybe_unused]] const bool first_answers_registered = [] {
  constexpr std::pair<const char*, Crowd> crowds[] = {
      {"first_answer/idle_server", Crowd::none},
      {"first_answer/beside_1000_idle", Crowd::idle_sockets},
      {"first_answer/no_descriptors", Crowd::idle_beyond_descriptors},
      {"first_answer/trickling_bodies", Crowd::trickling_bodies},
      {"first_answer/one_address", Crowd::trickling_from_one_address},
      {"first_answer/slow_readers", Crowd::slow_readers}};
  for (const auto& [name, crowd] : crowds) {
    benchmark::RegisterBenchmark(name, first_answer, crowd)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
BENCHMARK_CAPTURE(stop_under_load, loaded, 16)
    ->Name("stop_under_load/ours")
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stop_under_load, idle, 0)
    ->Name("stop_under_load/reference")
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Asked for a minute, and for 5 s as a quick look. Each run stands alone:
// the median of a few would hide the one in which the game stopped answering.
BENCHMARK(game_lock_answers)
    ->Name("game_lock/15_keep_alive_get_state")
    ->Arg(5)
    ->Arg(60)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(game_lock_mixed)
    ->Name("game_lock/16_mixed_calls")
    ->Arg(100'000)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
// Readers of views of their own that read at a phone's pace, twice that,
// or never.
[[maybe_unused]] const bool paced_readers_registered = [] {
  constexpr std::pair<const char*, PacedReaders> shapes[] = {
      {"paced_readers/256_from_4/50_kb_per_s", {256, 4, 50'000}},
      {"paced_readers/1000_from_16/unread_writing_shut", {1000, 16, 0}},
      {"paced_readers/250_from_4/100_kb_per_s", {250, 4, 100'000}},
  };
  for (const auto& [name, shape] : shapes) {
    benchmark::RegisterBenchmark(name, paced_readers, shape)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();
// Below the cap of 512 and past it. Each round is a figure of its own, which
// no median of runs stands for.
BENCHMARK(places_beside_player)
    ->Name("places/idle_addresses_beside_player")
    ->Arg(300)
    ->Arg(600)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace veldmark::bench::net
