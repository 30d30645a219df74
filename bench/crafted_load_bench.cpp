// Loading files that no save of the game makes, each just under the file
// bound: how long one load takes beside a real save's time for as many bytes,
// how far it raises the resident memory at its height, and how long the
// refusal the player is shown runs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include <fmt/format.h>

#include "api/save_commands.h"
#include "crafted_saves.h"
#include "large_game.h"
#include "rules/new_game.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "shell/save_file.h"

namespace {

// A new game's save, whose metadata the crafted files keep.
const std::string& new_game_save() {
  static const std::string text = [] {
    veldmark::NewGameOptions options;
    options.club_name = "Crafted";
    options.country = "Iberia";
    options.difficulty = veldmark::Difficulty::Medium;
    options.seed = 1;
    const auto saved = veldmark::api_save_game(veldmark::generate_new_game(options), "crafted");
    return saved ? saved->text : std::string();
  }();
  return text;
}

// A real save to time the crafted files against, byte for byte: the save
// benchmarks' large game in two seasons, of about 5 MB: with a third, it
// holds more fixtures than a game may load, and is refused. A real save of
// 32 MiB would hold far more than the largest game, and be refused too.
const std::string& real_save() {
  static const std::string text =
      veldmark::write_save_text(veldmark::bench::large_game(2), "real").value_or(std::string());
  return text;
}

// The crafted file just under the file bound, made once.
const std::string& crafted_file(const veldmark::bench::CraftedSave& crafted) {
  static std::map<std::string_view, std::string> made;
  auto [file, added] = made.try_emplace(crafted.name);
  if (added && !new_game_save().empty()) file->second = crafted.make(new_game_save(), veldmark::save_file_limit);
  return file->second;
}

// A figure of this process's memory from /proc/self/status ("VmRSS", "VmHWM"), in bytes.
std::size_t own_memory(std::string_view figure) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(figure) && line[figure.size()] == ':') return std::stoul(line.substr(figure.size() + 1)) << 10;
  }
  return 0;
}

// How far one load of `text` raises the resident memory at its height above
// what the process held before, the text's own bytes included, as the
// program reads the file before it loads it. It runs in a child process that
// first hands back what this one freed, so that no memory left over from
// the benchmarks before serves the load unseen. Negative when the child failed.
double load_peak_bytes(const std::string& text) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = own_memory("VmRSS");
    {
      const std::string file = text;
      const auto loaded = veldmark::read_save_text(file);
      benchmark::DoNotOptimize(loaded);
    }
    const std::size_t growth = own_memory("VmHWM") - before;
    const bool written = ::write(ends[1], &growth, sizeof growth) == sizeof growth;
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  std::size_t growth = 0;
  const bool read = child > 0 && ::read(ends[0], &growth, sizeof growth) == sizeof growth;
  ::close(ends[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<double>(growth) : -1;
}

// Times loading `text`, which must load when `refusal` is empty and else be
// refused in words that begin with it. Its bytes a second set it beside a
// real save of another size.
void load_once(benchmark::State& state, const std::string& text, std::string_view refusal) {
  if (text.empty()) return state.SkipWithError("the file could not be made");
  const auto first = veldmark::read_save_text(text);
  const std::string outcome = first ? std::string() : first.error();
  if (!outcome.starts_with(refusal) || (refusal.empty() && !first)) {
    const auto told = [](std::string_view words) {
      return words.empty() ? std::string("a game") : fmt::format("refused with \"{}\"", words);
    };
    const std::string fault = fmt::format("the load must be {} but was {}", told(refusal), told(outcome));
    return state.SkipWithError(fault.c_str());
  }
  for (auto _ : state) {
    const auto loaded = veldmark::read_save_text(text);
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["save_bytes"] = static_cast<double>(text.size());
  state.counters["refusal_bytes"] = static_cast<double>(outcome.size());
  state.counters["peak_mb"] = load_peak_bytes(text) / 1e6;
}

const bool registered = [] {
  benchmark::RegisterBenchmark("crafted_load/real_save", [](benchmark::State& state) {
    load_once(state, real_save(), "");
  })->Unit(benchmark::kMillisecond);
  for (const veldmark::bench::CraftedSave& crafted : veldmark::bench::crafted_saves()) {
    benchmark::RegisterBenchmark(fmt::format("crafted_load/{}", crafted.name).c_str(), [&crafted](benchmark::State& state) {
      load_once(state, crafted_file(crafted), crafted.refusal);
    })->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
