// Runs every benchmark, then prints each of our figures beside its reference.
// Benchmarks named "<figure>/ours" and "<figure>/reference" form a pair; the
// ratio compares their bytes or items per second. Run with repetitions, the
// summaries use each benchmark's median, which a noisy machine moves least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Rate {
  double value = 0;
  std::string unit;
};

class PairingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      // A benchmark's median comes after its repetitions and replaces them.
      std::string name = run.run_name.str();
      // Keyed without the argument, iteration count and time kind that the run's full name carries.
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (auto bytes = run.counters.find("save_bytes"); bytes != run.counters.end()) {
        save_bytes_[name] = bytes->second.value;
      }
      if (auto held = run.counters.find("held_kib"); held != run.counters.end()) {
        held_kib_[run.run_name.function_name] = held->second.value;
      }
      if (run.run_name.function_name.starts_with("save_reading/")) {
        for (const auto& [counter, value] : run.counters) {
          save_reading_[run.run_name.function_name][counter] = value.value;
        }
      }
      for (const char* counter : {"attack_rss_mib", "idle_rss_mib", "reply_kib", "save_bytes"}) {
        if (auto found = run.counters.find(counter); found != run.counters.end()) {
          rss_mib_[run.run_name.function_name][counter] = found->second.value;
        }
      }
      auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      std::string figure = name.substr(0, slash);
      std::string side = name.substr(slash + 1);
      for (const auto& [counter, unit] : {std::pair{"bytes_per_second", "MB/s"}, std::pair{"items_per_second", "/s"}}) {
        auto found = run.counters.find(counter);
        if (found == run.counters.end()) continue;
        double scale = std::string(unit) == "MB/s" ? 1e-6 : 1.0;
        rates_[figure][side] = Rate{found->second.value * scale, unit};
      }
    }
  }

  void print_pairs() const {
    std::printf("\n%-28s %16s %16s %8s\n", "figure", "ours", "reference", "ratio");
    for (const auto& [figure, sides] : rates_) {
      auto ours = sides.find("ours");
      if (ours == sides.end()) continue;
      auto reference = sides.find("reference");
      if (reference == sides.end()) {
        std::printf("%-28s %12.1f %-4s %16s %8s\n", figure.c_str(), ours->second.value, ours->second.unit.c_str(),
                    "-", "-");
        continue;
      }
      std::printf("%-28s %12.1f %-4s %11.1f %-4s %7.2fx\n", figure.c_str(), ours->second.value,
                  ours->second.unit.c_str(), reference->second.value, reference->second.unit.c_str(),
                  ours->second.value / reference->second.value);
    }
  }

  // The figures that have goals, each beside its reference or its goal.
  void print_goals() const {
    std::printf("\n%-28s %16s %16s %8s  %s\n", "goal", "ours", "reference", "ratio", "goal");
    for (const auto& [figure, goal_ms] : {std::pair{"api_season", 10.0}, std::pair{"senior_season", 10.0}}) {
      if (const double* ours = seconds("/ours", figure)) {
        std::printf("%-28s %13.2f ms %16s %8s  at most %.0f ms\n", figure, *ours * 1e3, "-", "-", goal_ms);
      }
    }
    if (const double* ours = seconds("/ours", "cmd_get_state")) {
      std::printf("%-28s %13.1f us %16s %8s  at most 50 us\n", "cmd_get_state", *ours * 1e6, "-", "-");
    }
    for (const char* figure : {"json_parse", "save_load", "save_write"}) {
      const double* ours = seconds("/ours", figure);
      const double* reference = seconds("/reference", figure);
      if (ours == nullptr || reference == nullptr) continue;
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at least 3x\n", figure, *ours * 1e3, *reference * 1e3,
                  *reference / *ours);
    }
    const double* copy = seconds("/copy", "json_parse");
    const double* reference = seconds("/reference", "json_parse");
    if (copy != nullptr && reference != nullptr) {
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  (the same values, no text read)\n", "  copying the parsed value",
                  *copy * 1e3, *reference * 1e3, *reference / *copy);
    }
    const double* twentieth = seconds("/ours", "career_season_20");
    const double* first = seconds("/reference", "career_season_20");
    if (twentieth != nullptr && first != nullptr) {
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at most 1.2x\n", "season 20 against season 1", *twentieth * 1e3,
                  *first * 1e3, *twentieth / *first);
      const auto bytes_20 = save_bytes_.find("career_season_20/ours");
      const auto bytes_1 = save_bytes_.find("career_season_20/reference");
      if (bytes_20 != save_bytes_.end() && bytes_1 != save_bytes_.end()) {
        std::printf("%-28s %10.0f bytes %10.0f bytes %7.2fx\n", "  its save", bytes_20->second, bytes_1->second,
                    bytes_20->second / bytes_1->second);
      }
    }
    const double* listed_again = seconds("/ours", "list_saves_40");
    const double* listed_new = seconds("/reference", "list_saves_40");
    if (listed_again != nullptr && listed_new != nullptr) {
      const auto bytes = save_bytes_.find("list_saves_40/ours");
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at most 50 ms (40 saves of %.1f MB, against all new)\n",
                  "list_saves again", *listed_again * 1e3, *listed_new * 1e3, *listed_new / *listed_again,
                  bytes == save_bytes_.end() ? 0.0 : bytes->second / 1e6);
    }
    const double* first_on_one_thread = seconds("/one_thread", "list_saves_40");
    if (listed_new != nullptr && first_on_one_thread != nullptr) {
      double load[1] = {0};
      ::getloadavg(load, 1);
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at least 4x (every file new, %u threads against one; load %.1f)\n",
                  "first list_saves", *listed_new * 1e3, *first_on_one_thread * 1e3,
                  *first_on_one_thread / *listed_new, std::max(1u, std::thread::hardware_concurrency()), load[0]);
    }
    const auto idle_1000 = held_kib_.find("idle_conns_heap/ours");
    const auto idle_256 = held_kib_.find("idle_conns_heap/reference");
    if (idle_1000 != held_kib_.end() && idle_256 != held_kib_.end()) {
      std::printf("%-28s %12.0f KiB %12.0f KiB %7.2fx  (1,000 idle sockets against 256, the most kept)\n",
                  "idle connections heap", idle_1000->second, idle_256->second, idle_1000->second / idle_256->second);
    }
    const double* idle_server = seconds("/idle_server", "first_answer");
    constexpr std::pair<const char*, const char*> crowds[] = {
        {"/beside_1000_idle", "1,000 idle sockets from its own address"},
        {"/no_descriptors", "1,000 idle sockets from 40 addresses, the server out of descriptors"},
        {"/trickling_bodies", "4 addresses holding every place with trickling bodies"},
        {"/one_address", "256 trickling bodies from one address"},
        {"/slow_readers", "16 addresses holding every place with unread replies"}};
    for (const auto& [side, crowd] : crowds) {
      const double* crowded = seconds(side, "first_answer");
      if (crowded == nullptr || idle_server == nullptr) continue;
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  (a new client's get_state beside %s, against the server idle)\n",
                  ("first answer" + std::string(side)).c_str(), *crowded * 1e3, *idle_server * 1e3,
                  *crowded / *idle_server, crowd);
    }
    const double* stop_loaded = seconds("/ours", "stop_under_load");
    const double* stop_idle = seconds("/reference", "stop_under_load");
    if (stop_loaded != nullptr && stop_idle != nullptr) {
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  (until every worker left, 16 connections asking, against idle)\n",
                  "stop under load", *stop_loaded * 1e3, *stop_idle * 1e3, *stop_loaded / *stop_idle);
    }
    constexpr std::tuple<const char*, const char*, const char*> attacks[] = {
        {"endless_extension_rss", "endless extension RSS", "an endless chunk extension"},
        {"unread_replies_rss", "unread replies RSS", "64 connections pipelining get_state unread, largest game,"},
        {"unread_replies_rss_loaded", "  largest loadable game",
         "the same, on the largest game a save may hold; goal under 100 MB,"}};
    for (const auto& [name, figure, attack_text] : attacks) {
      const auto run = rss_mib_.find(name);
      if (run == rss_mib_.end()) continue;
      const auto attack = run->second.find("attack_rss_mib");
      const auto idle = run->second.find("idle_rss_mib");
      if (attack == run->second.end() || idle == run->second.end()) continue;
      std::printf("%-28s %12.1f MiB %12.1f MiB %7.2fx  (%s against the server idle)\n", figure, attack->second,
                  idle->second, attack->second / idle->second, attack_text);
    }
    const auto made = rss_mib_.find("unread_replies_rss");
    const auto loaded = rss_mib_.find("unread_replies_rss_loaded");
    if (made != rss_mib_.end() && loaded != rss_mib_.end() && made->second.contains("reply_kib") &&
        loaded->second.contains("reply_kib") && loaded->second.contains("save_bytes")) {
      const double made_reply = made->second.at("reply_kib");
      const double loaded_reply = loaded->second.at("reply_kib");
      std::printf("%-28s %12.1f KiB %12.1f KiB %7.2fx  (its get_state beside the largest game the commands make; goal "
                  "under 2 MB; its save %.1f MB)\n",
                  "  largest loadable get_state", loaded_reply, made_reply, loaded_reply / made_reply,
                  loaded->second.at("save_bytes") / 1e6);
    }
    print_save_reading();
  }

  // Reading the crafted files alone and at once, and listing a folder that
  // another program filled, each beside its goal.
  void print_save_reading() const {
    constexpr std::tuple<const char*, const char*, int, const char*> readings[] = {
        {"save_reading/one_load", "one load", 128, "one file of 600,000 members, just under 32 MiB"},
        {"save_reading/one_first_listing", "one first listing", 128, "8 such files"},
        {"save_reading/four_at_once", "2 loads, 2 listings at once", 256, "the same 8 files, over the server"}};
    for (const auto& [name, figure, goal_mb, files] : readings) {
      const auto run = save_reading_.find(name);
      if (run == save_reading_.end()) continue;
      const auto& counters = run->second;
      std::printf("%-28s %12.1f MiB %16s %8s  at most %d MB above idle at its height (%s)\n", figure,
                  counters.at("peak_above_idle_mib"), "-", "-", goal_mb, files);
      std::printf("%-28s %12.1f MiB %16s %8s  at most 64 MB above idle 10 s later\n", "  kept",
                  counters.at("settled_above_idle_mib"), "-", "-");
      if (const auto slowest = counters.find("slowest_get_state_ms"); slowest != counters.end()) {
        const double idle = counters.at("idle_get_state_ms");
        std::printf("%-28s %13.1f ms %13.1f ms %7.2fx  at most 1000 ms (the player's slowest get_state meanwhile, "
                    "against the server idle)\n",
                    "  player's get_state", slowest->second, idle, slowest->second / idle);
      }
    }
    if (const auto run = save_reading_.find("save_reading/foreign_listing"); run != save_reading_.end()) {
      const auto& counters = run->second;
      std::printf("%-28s %12.1f KiB %16s %8s  %.0f saves listed, at most %.0f (5,000 foreign saves in the folder)\n",
                  "list_saves beside 5,000", counters.at("reply_kib"), "-", "-", counters.at("listed"),
                  counters.at("slot_limit"));
    }
  }

 private:
  const double* seconds(std::string_view side, std::string_view figure) const {
    const auto found = seconds_.find(std::string(figure) + std::string(side));
    return found == seconds_.end() ? nullptr : &found->second;
  }

  std::map<std::string, std::map<std::string, Rate>> rates_;
  // Real time per iteration, saved sizes and heap held, by benchmark name.
  std::map<std::string, double> seconds_;
  std::map<std::string, double> save_bytes_;
  std::map<std::string, double> held_kib_;
  // The counters of the save-reading figures, by benchmark name and counter.
  std::map<std::string, std::map<std::string, double>> save_reading_;
  // The resident memory under each attack and idle, by benchmark name and counter.
  std::map<std::string, std::map<std::string, double>> rss_mib_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PairingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_pairs();
  reporter.print_goals();
  benchmark::Shutdown();
  return 0;
}
