// Listing a folder of 40 saves of a whole season played, as the Saves screen does
// when it opens and after every save: again with no file changed (ours),
// beside the same listing when every file is new to it (reference), as at the
// window's first screen, which decodes on the machine's threads; and that
// first listing again on one thread (one_thread).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "api/save_commands.h"
#include "late_game.h"
#include "temp_folder.h"
#include "shell/save_slots.h"

namespace {

namespace fs = std::filesystem;

constexpr int slots = 40;

// A folder of `slots` saves of a season's last day, removed at exit.
class SavesFolder {
 public:
  SavesFolder() : folder_("veldmark-list-bench"), path_(folder_.path()) {
    if (path_.empty()) return;
    const auto& game = veldmark::bench::season_end_game();
    if (!game) return;
    const auto saved = veldmark::api_save_game(*game, "bench");
    if (!saved) return;
    save_bytes_ = saved->text.size();
    for (int slot = 1; slot <= slots; ++slot) {
      std::FILE* file = std::fopen((path_ / fmt::format("career-{:02}.vmsave", slot)).c_str(), "wb");
      if (file == nullptr) return;
      std::fwrite(saved->text.data(), 1, saved->text.size(), file);
      std::fclose(file);
    }
    ready_ = true;
  }

  bool ready() const { return ready_; }
  const fs::path& path() const { return path_; }
  std::size_t save_bytes() const { return save_bytes_; }

  // Gives every file a modification time it never had, as if each had been
  // saved again.
  void touch_all() {
    ++touches_;
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT},
                               {.tv_sec = 1'700'000'000 + touches_, .tv_nsec = 0}};
    for (const auto& entry : fs::directory_iterator(path_)) ::utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
  }

 private:
  veldmark::bench::TempFolder folder_;
  fs::path path_;
  std::size_t save_bytes_ = 0;
  long touches_ = 0;
  bool ready_ = false;
};

SavesFolder& folder() {
  static SavesFolder instance;
  return instance;
}

void list_saves(benchmark::State& state, bool changed, unsigned threads) {
  SavesFolder& saves = folder();
  if (!saves.ready()) return state.SkipWithError("the saves folder could not be filled");
  veldmark::list_save_slots(saves.path(), threads);
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      saves.touch_all();
      state.ResumeTiming();
    }
    const auto listed = veldmark::list_save_slots(saves.path(), threads);
    if (listed.size() != slots) return state.SkipWithError("a save was not listed");
    benchmark::DoNotOptimize(listed);
  }
  state.counters["save_bytes"] = static_cast<double>(saves.save_bytes());
  state.counters["threads"] = threads;
}

unsigned machine_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

void list_saves_again(benchmark::State& state) { list_saves(state, false, machine_threads()); }
void list_saves_changed(benchmark::State& state) { list_saves(state, true, machine_threads()); }
void list_saves_changed_on_one_thread(benchmark::State& state) { list_saves(state, true, 1); }

}  // namespace

BENCHMARK(list_saves_again)->Name("list_saves_40/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(list_saves_changed)->Name("list_saves_40/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(list_saves_changed_on_one_thread)->Name("list_saves_40/one_thread")->Unit(benchmark::kMillisecond);
