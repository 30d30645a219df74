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

// Turns a difference in MiB into bytes, so that it can be shown in decimal MB beside a goal stated
// in MB.
constexpr double mib = 1024.0 * 1024.0;
constexpr std::string_view fair_turns_prefix = "fair_turns/";
constexpr std::string_view places_prefix = "places/";

// Puts a time in milliseconds after the given words: 0.0123 seconds ends the text with "12.30 ms".
// snprintf cuts a figure that would not fit the buffer instead of writing past it.
std::string labelled_ms(std::string_view words, double seconds) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f ms", seconds * 1e3);
  return std::string(words) + figure;
}

// The value is already scaled to its unit, so the two sides of a pair can be divided as they
// stand.
struct Rate {
  double value = 0;
  std::string unit;
};

// Gathers results while the benchmarks run and prints the summaries from them afterwards.
// ReportRuns is the one place that fills the maps; the print methods are const and look figures up
// by benchmark name. A figure whose benchmark did not run is left out, so a filtered run still
// prints what it has. The names are the only link between the two halves: renaming a benchmark
// without changing its lookup here makes its line vanish without an error.
class PairingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Keeps the usual console table; the rest of the method only records.
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Lets through plain runs and the median, and drops the other aggregates, such as the mean
      // and the deviation, which would otherwise overwrite the figures stored under the same
      // names. Runs that ended in an error are not recorded at all.
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      // A benchmark's median comes after its repetitions and replaces them.
      std::string name = run.run_name.str();
      // Keyed without the argument, iteration count and time kind that the run's full name carries.
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // Stored under the run's full name, suffixes included, unlike the heap and the general
      // counters below, which go by the function name alone.
      if (auto bytes = run.counters.find("save_bytes"); bytes != run.counters.end()) {
        save_bytes_[name] = bytes->second.value;
      }
      if (auto held = run.counters.find("held_kib"); held != run.counters.end()) {
        held_kib_[run.run_name.function_name] = held->second.value;
      }
      // Runs of one benchmark with different arguments share this entry, so for each counter the
      // last run reported wins.
      for (const auto& [counter, value] : run.counters) counters_[run.run_name.function_name][counter] = value.value;
      if (run.run_name.function_name.starts_with(fair_turns_prefix)) floods_.push_back(run.run_name.function_name);
      // Told apart by their argument, the number of addresses.
      if (run.run_name.function_name.starts_with(places_prefix)) {
        // Takes a copy of the counters now, because the next run with another argument writes over
        // the shared entry. The full name kept beside it still shows the argument.
        places_.emplace_back(name, counters_[run.run_name.function_name]);
      }
      // Splits at the last slash, so the figure may hold slashes itself: "a/b/ours" becomes figure
      // "a/b" and side "ours". A name without a slash has no side and stays out of the rates,
      // though its time and counters are already stored above.
      auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      std::string figure = name.substr(0, slash);
      std::string side = name.substr(slash + 1);
      // Both counters write to the same entry, so a benchmark that reports bytes and items ends up
      // with items per second. Bytes are scaled to decimal megabytes: 250,000,000 a second is
      // stored as 250.
      for (const auto& [counter, unit] : {std::pair{"bytes_per_second", "MB/s"}, std::pair{"items_per_second", "/s"}}) {
        auto found = run.counters.find(counter);
        if (found == run.counters.end()) continue;
        double scale = std::string(unit) == "MB/s" ? 1e-6 : 1.0;
        rates_[figure][side] = Rate{found->second.value * scale, unit};
      }
    }
  }

  // Rates are compared here, so a ratio above 1.00x means that ours is faster. A figure with only
  // our side is printed with dashes, and one without our side is skipped. A benchmark that reports
  // neither bytes nor items per second does not appear in this table.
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
    // Ratios from here on come mostly from times, and their direction changes from section to
    // section: some divide the reference by ours, where larger is better, others ours by the
    // reference, where smaller is better. The goal is only printed at the end of the line. No
    // figure is tested against it, so a missed goal has to be spotted by the reader.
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
      // The reference divided by ours: 2 ms against 8 ms prints 4.00x, which meets the goal of 3x.
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at least 3x\n", figure, *ours * 1e3, *reference * 1e3,
                  *reference / *ours);
    }
    // The player's save and load against nlohmann on the same file. The goal,
    // within 1.1x of the tree before memory went back after every load, is
    // timed beside that tree's build; these ratios were then 0.30x and 0.34x.
    for (const auto& [figure, reference_words, before] :
         {std::tuple{"slot_load_2_7_mb", "nlohmann's parse", 0.34}, std::tuple{"slot_save_2_7_mb", "its dump written", 0.30},
          std::tuple{"slot_load_5_3_mb", "nlohmann's parse", 0.34}, std::tuple{"slot_save_5_3_mb", "its dump written", 0.30}}) {
      const double* ours = seconds("/ours", figure);
      const double* reference = seconds("/reference", figure);
      if (ours == nullptr || reference == nullptr) continue;
      // Ours divided by the reference, the other way round from the lines above, to match the
      // earlier ratio beside it: 3 ms against 10 ms prints 0.30x. A recorded time does not imply a
      // recorded counter, and at() throws when the entry is missing, so every slot benchmark
      // listed here has to report faults_per_call.
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  was %.2fx (against %s; %.0f page faults a call)\n", figure,
                  *ours * 1e3, *reference * 1e3, *ours / *reference, before, reference_words,
                  counters_.at(std::string(figure) + "/ours").at("faults_per_call"));
    }
    // The remote player's save and load through "/rpc" beside the window's
    // through the slot functions, and the reading or writing function alone
    // on the 2.7 MB save.
    for (const auto& [figure, slot_figure, alone] :
         {std::tuple{"rpc_load_2_7_mb", "slot_load_2_7_mb", "save_load"},
          std::tuple{"rpc_save_2_7_mb", "slot_save_2_7_mb", "save_write"},
          std::tuple{"rpc_load_5_3_mb", "slot_load_5_3_mb", ""}, std::tuple{"rpc_save_5_3_mb", "slot_save_5_3_mb", ""}}) {
      const double* rpc = seconds("", figure);
      const double* slot = seconds("/ours", slot_figure);
      if (rpc == nullptr || slot == nullptr) continue;
      // Optional, unlike the two times above: when no time was recorded for the function alone,
      // its clause is left out and the line is still printed.
      const double* function = seconds("/ours", alone);
      // labelled_ms returns a temporary string that lives until the end of this statement, so its
      // c_str() has to stay inside the call and cannot be stored in a pointer first.
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  (/rpc beside the slot function%s; %.0f page faults a call)\n",
                  figure, *rpc * 1e3, *slot * 1e3, *rpc / *slot,
                  function == nullptr ? "" : labelled_ms(", the function alone ", *function).c_str(),
                  counters_.at(figure).at("faults_per_call"));
    }
    // Sets the time of a plain copy against the same reference as the json_parse line, so the two
    // ratios can be read side by side.
    const double* copy = seconds("/copy", "json_parse");
    const double* reference = seconds("/reference", "json_parse");
    if (copy != nullptr && reference != nullptr) {
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  (the same values, no text read)\n", "  copying the parsed value",
                  *copy * 1e3, *reference * 1e3, *reference / *copy);
    }
    // The reference side of this figure is the first season of the same career, not another
    // library. The later season is divided by it: 6 ms against 5 ms prints 1.20x, just at the
    // goal.
    const double* twentieth = seconds("/ours", "career_season_20");
    const double* first = seconds("/reference", "career_season_20");
    if (twentieth != nullptr && first != nullptr) {
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at most 1.2x\n", "season 20 against season 1", *twentieth * 1e3,
                  *first * 1e3, *twentieth / *first);
      // The sizes are looked up apart from the times, so the timing line is printed even when a
      // size is missing.
      const auto bytes_20 = save_bytes_.find("career_season_20/ours");
      const auto bytes_1 = save_bytes_.find("career_season_20/reference");
      if (bytes_20 != save_bytes_.end() && bytes_1 != save_bytes_.end()) {
        std::printf("%-28s %10.0f bytes %10.0f bytes %7.2fx\n", "  its save", bytes_20->second, bytes_1->second,
                    bytes_20->second / bytes_1->second);
      }
    }
    const double* listed_again = seconds("/ours", "list_saves_40");
    const double* listed_new = seconds("/reference", "list_saves_40");
    // Here the changed listing is divided by the repeated one, so a larger ratio means that more
    // is saved when no file has changed. The goal is on the time itself and not on the ratio. If
    // no save size was recorded, the text shows 0.0 MB.
    if (listed_again != nullptr && listed_new != nullptr) {
      const auto bytes = save_bytes_.find("list_saves_40/ours");
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at most 50 ms (40 saves of %.1f MB, against all new)\n",
                  "list_saves again", *listed_again * 1e3, *listed_new * 1e3, *listed_new / *listed_again,
                  bytes == save_bytes_.end() ? 0.0 : bytes->second / 1e6);
    }
    const double* first_on_one_thread = seconds("/one_thread", "list_saves_40");
    // The run that served as the reference above is now the side being judged, against the same
    // work on one thread: 80 ms on one thread and 20 ms on several print 4.00x.
    if (listed_new != nullptr && first_on_one_thread != nullptr) {
      // Starts at zero because getloadavg leaves the array alone when it fails. The average covers
      // the last minute at the time of printing, after all benchmarks have run, and not the
      // minutes of this one.
      double load[1] = {0};
      ::getloadavg(load, 1);
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at least 4x (every file new, %u threads against one; load %.1f)\n",
                  "first list_saves", *listed_new * 1e3, *first_on_one_thread * 1e3,
                  *first_on_one_thread / *listed_new, std::max(1u, std::thread::hardware_concurrency()), load[0]);
    }
    // Compares heap held instead of time. A ratio near 1.00x means that the sockets beyond the
    // first 256 added next to nothing.
    const auto idle_1000 = held_kib_.find("idle_conns_heap/ours");
    const auto idle_256 = held_kib_.find("idle_conns_heap/reference");
    if (idle_1000 != held_kib_.end() && idle_256 != held_kib_.end()) {
      std::printf("%-28s %12.0f KiB %12.0f KiB %7.2fx  (1,000 idle sockets against 256, the most kept)\n",
                  "idle connections heap", idle_1000->second, idle_256->second, idle_1000->second / idle_256->second);
    }
    const double* idle_server = seconds("/idle_server", "first_answer");
    // The first text of each pair serves twice, as the end of the benchmark's name and as the end
    // of the printed label: "/one_address" is looked up as "first_answer/one_address" and shown as
    // "first answer/one_address".
    constexpr std::pair<const char*, const char*> crowds[] = {
        {"/beside_1000_idle", "1,000 idle sockets from its own address"},
        {"/no_descriptors", "1,000 idle sockets from 40 addresses, the server out of descriptors"},
        {"/trickling_bodies", "4 addresses holding every place with trickling bodies"},
        {"/one_address", "256 trickling bodies from one address"},
        {"/slow_readers", "16 addresses holding every place with unread replies"}};
    for (const auto& [side, crowd] : crowds) {
      const double* crowded = seconds(side, "first_answer");
      // Each crowd is measured against the same idle server, so without that run none of these
      // lines can be printed.
      if (crowded == nullptr || idle_server == nullptr) continue;
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at most 1 s (a new client's get_state beside %s, against the "
                  "server idle)\n",
                  ("first answer" + std::string(side)).c_str(), *crowded * 1e3, *idle_server * 1e3,
                  *crowded / *idle_server, crowd);
    }
    const double* stop_loaded = seconds("/ours", "stop_under_load");
    const double* stop_idle = seconds("/reference", "stop_under_load");
    if (stop_loaded != nullptr && stop_idle != nullptr) {
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  (until every worker left, 16 connections asking, against idle)\n",
                  "stop under load", *stop_loaded * 1e3, *stop_idle * 1e3, *stop_loaded / *stop_idle);
    }
    // These compare resident memory, and both sides come from counters of a single run, so no
    // separate reference benchmark is looked up.
    constexpr std::tuple<const char*, const char*, const char*> attacks[] = {
        {"endless_extension_rss", "endless extension RSS", "an endless chunk extension"},
        {"unread_replies_rss", "unread replies RSS",
         "64 connections pipelining get_state unread, every kept text and line-up at its bound,"}};
    for (const auto& [name, figure, attack_text] : attacks) {
      const double* attack = counter(name, "attack_rss_mib");
      const double* idle = counter(name, "idle_rss_mib");
      if (attack == nullptr || idle == nullptr) continue;
      std::printf("%-28s %12.1f MiB %12.1f MiB %7.2fx  (%s against the server idle)\n", figure, *attack, *idle,
                  *attack / *idle, attack_text);
    }
    // The save reading section is not called from here: print_command_replies prints it as its
    // last step, ahead of the crafted loads.
    print_command_replies();
    print_crafted_loads();
    print_fair_turns();
    print_game_lock();
    print_paced_readers();
    print_places();
  }

  // Whether the game was answered throughout, by the longest time in which
  // no call was.
  void print_game_lock() const {
    // A missing run only drops its own line, but a run that is present must carry every counter
    // read below, since at() throws for one that is absent. The goal is itself a counter, so it is
    // set where the benchmark is written and not here.
    if (const auto run = counters_.find("game_lock/15_keep_alive_get_state"); run != counters_.end()) {
      const auto& counters = run->second;
      std::printf("%-28s %13.1f ms %16s %8s  at most %.0f ms (%.0f calls answered a second, 15 keep-alive "
                  "connections of 4 addresses asking get_state)\n",
                  "game lock: longest silence", counters.at("longest_silence_ms"), "-", "-",
                  counters.at("goal_silence_ms"), counters.at("answered_per_s"));
    }
    if (const auto run = counters_.find("game_lock/16_mixed_calls"); run != counters_.end()) {
      const auto& counters = run->second;
      std::printf("%-28s %13.1f ms %16s %8s  at most %.0f ms (%.0f of %.0f mixed calls answered in %.1f s)\n",
                  "  mixed calls", counters.at("longest_silence_ms"), "-", "-", counters.at("goal_silence_ms"),
                  counters.at("answered"), counters.at("calls"), counters.at("total_s"));
    }
  }

  // What readers of views of their own cost the server as they read them
  // slowly or not at all, and the player's get_state meanwhile.
  void print_paced_readers() const {
    // The first text has to equal the benchmark's function name exactly, slashes included. The
    // second is only the heading that is printed above its four lines.
    constexpr std::pair<const char*, const char*> shapes[] = {
        {"paced_readers/256_from_4/50_kb_per_s", "256 readers of 4 addresses at 50 KB/s"},
        {"paced_readers/1000_from_16/unread_writing_shut", "1,000 of 16 addresses that shut writing, never read"},
        {"paced_readers/250_from_4/100_kb_per_s", "250 readers of 4 addresses at 100 KB/s"}};
    for (const auto& [name, readers] : shapes) {
      const auto run = counters_.find(name);
      if (run == counters_.end()) continue;
      const auto& counters = run->second;
      std::printf("%s (%.0f sent, %.0f answered, %.0f refused)\n", readers, counters.at("readers_sent"),
                  counters.at("readers_answered"), counters.at("readers_refused"));
      std::printf("%-28s %12.1f MiB %16s %8s  under %.0f MB above idle (%.1f MiB at 3 s, %.1f MiB of it in sockets)\n",
                  "  held at its height", counters.at("held_mib"), "-", "-", counters.at("goal_held_mib"),
                  counters.at("held_3s_mib"), counters.at("sockets_at_height_mib"));
      std::printf("%-28s %12.1f MiB %16s %8s  at most %.0f MB above idle\n", "  10 s after they left",
                  counters.at("gone_10s_mib"), "-", "-", counters.at("goal_gone_mib"));
      std::printf("%-28s %13.1f ms %16s %8s  at most %.0f ms (-1: not answered)\n", "  player's get_state",
                  counters.at("player_ms"), "-", "-", counters.at("goal_player_ms"));
      // Counters can only hold numbers, so the yes or no of a whole reply arrives as a value that
      // is above zero for yes.
      std::printf("%-28s %14.1f s %16s %8s  whole (%s; at 50 KB/s with 3 s of pause after 300 KB)\n",
                  "  the same at a phone's pace", counters.at("phone_s"), "-", "-",
                  counters.at("phone_whole") > 0 ? "it came whole" : "it did not");
    }
  }

  // Each of the player's replies beside addresses that fill the places,
  // whole or cut.
  void print_places() const {
    // Goes through the copies taken in ReportRuns, not through the shared counters, which keep
    // only the last number of addresses.
    for (const auto& [run_name, counters] : places_) {
      std::printf("%s (%.0f connections held; the player connected again %.0f times)\n", run_name.c_str(),
                  counters.at("connections_held"), counters.at("connected_again"));
      std::printf("%-28s %10.0f of %-4.0f %16s %8s  every round whole\n", "  whole replies", counters.at("whole_rounds"),
                  counters.at("goal_whole_rounds"), "-", "-");
      // The number of rounds is not stored but found by asking for round_1_whole, round_2_whole
      // and so on until one is missing. The benchmark must therefore number its rounds from 1
      // without a gap: with rounds 1, 2 and 4 recorded, the fourth would not be shown.
      for (int round = 1; counters.contains("round_" + std::to_string(round) + "_whole"); ++round) {
        const std::string key = "round_" + std::to_string(round);
        // The full speed rounds come first: if full_speed_rounds is 2, rounds 1 and 2 get that
        // label and later ones are shown as paced.
        std::printf("    round %d %-18s %s, %.0f of %.0f KiB\n", round,
                    round <= counters.at("full_speed_rounds") ? "(full speed)" : "(50 KB/s)",
                    counters.at(key + "_whole") > 0 ? "whole" : "cut", counters.at(key + "_kib"),
                    counters.at("reply_kib"));
      }
    }
  }

  // The remote player's refusals and slowest answer beside each flood, in
  // the order they ran, each beside the same case on the tree before the
  // lines remembered an address past its calls, and beside its goal.
  void print_fair_turns() const {
    if (!floods_.empty()) std::printf("the remote player beside each flood, against the tree before:\n");
    for (const std::string& name : floods_) {
      const double* calls = counter(name, "player_calls");
      // A flood that did not record the player's calls is skipped whole; with that counter
      // present, the others read below must be there too.
      if (calls == nullptr) continue;
      const auto& counters = counters_.at(name);
      std::printf("%s\n", name.c_str());
      // The figures of the earlier tree are counters of the same run, so each flood has to report
      // them along with its own.
      std::printf("%-28s %8.0f of %-4.0f %8.0f of %-4.0f %8s  none refused\n", "  player refused",
                  counters.at("player_refused"), *calls, counters.at("before_player_refused"),
                  counters.at("before_player_calls"), "-");
      // Before, a refusal, answered at once, counted as an answer too.
      std::printf("%-28s %13.1f ms %13.1f ms %8s  at most %.0f ms (refusals among them)\n", "  player's slowest answer",
                  counters.at("player_worst_ms"), counters.at("before_player_worst_ms"), "-",
                  counters.at("goal_player_worst_ms"));
    }
  }

  // Each command's largest reply on the largest game a save may hold, beside
  // the same on a new game with every kept text and line-up at its bound;
  // then the resident memory that 64 unread readers of it add to the server
  // idle, and how long a player's get_state takes meanwhile.
  void print_command_replies() const {
    constexpr std::string_view prefix = "command_reply/";
    constexpr std::string_view loaded = "/ours";
    bool first = true;
    for (const auto& [name, values] : counters_) {
      // Only our side drives the loop, and the reference is looked up from the command's name, so
      // each command is handled once. The map is sorted, so the commands come out in the order of
      // their names.
      if (!name.starts_with(prefix) || !name.ends_with(loaded)) continue;
      // Cuts the command out of the middle of the name: "command_reply/get_state/ours" has 28
      // characters, and taking off 14 for the prefix and 5 for the side leaves the 9 of
      // "get_state".
      const std::string command = name.substr(prefix.size(), name.size() - prefix.size() - loaded.size());
      const double* ours = counter(name, "reply_bytes");
      const double* reference = counter(std::string(prefix) + command + "/reference", "reply_bytes");
      const double* calls = counter(name, "calls");
      const double* refused = counter(name, "refused");
      if (ours == nullptr || reference == nullptr || calls == nullptr || refused == nullptr) continue;
      // std::exchange gives back true once and leaves false behind, so the heading appears above
      // the first command with complete figures, and not at all when there is none.
      if (std::exchange(first, false)) {
        const double* save = counter(name, "save_bytes");
        std::printf("largest loadable game (its save %.1f MB), each command's largest reply beside a new game with "
                    "every kept text and line-up at its bound:\n",
                    save == nullptr ? 0.0 : *save / 1e6);
      }
      std::printf("%-28s %12.1f KiB %12.1f KiB %7.2fx  under 2 MB (%.0f of %.0f calls refused)\n",
                  ("  reply " + command).c_str(), *ours / 1024, *reference / 1024, *ours / *reference, *refused,
                  *calls);
      const std::string unread = "unread_replies_rss_loaded/" + command;
      const double* attack = counter(unread, "attack_rss_mib");
      const double* idle = counter(unread, "idle_rss_mib");
      const double* player = counter(unread, "player_ms");
      // Skips only the two memory lines; the command's reply line has already been printed.
      if (attack == nullptr || idle == nullptr || player == nullptr) continue;
      // The columns are in MiB but the goal is in decimal MB, so the difference is converted: 150
      // MiB against 60 MiB is 90 MiB, printed as +94.4 MB.
      std::printf("%-28s %12.1f MiB %12.1f MiB %7.2fx  under 100 MB above idle: %+.1f MB (64 readers of its largest "
                  "reply against the server idle)\n",
                  "    64 unread readers", *attack, *idle, *attack / *idle, (*attack - *idle) * mib / 1e6);
      std::printf("%-28s %13.2f ms %16s %8s  at most 1 s (from another address, meanwhile)\n",
                  "    a player's get_state", *player, "-", "-");
    }
    // Stands after the loop, so the save readings are printed even when no command reply was
    // measured.
    print_save_reading();
  }

  // Reading the crafted files alone and at once, and listing a folder that
  // another program filled, each beside its goal.
  void print_save_reading() const {
    // Each row holds the benchmark's name, the label, the goal in MB and a description of the
    // files. The one goal is printed both for the resident height and for the accounts' height.
    // The rows are printed in the order given here, unlike the loops over the counters, which
    // follow the names.
    constexpr std::tuple<const char*, const char*, int, const char*> readings[] = {
        {"save_reading/one_load", "one load", 128, "one file of 600,000 members, just under 32 MiB"},
        {"save_reading/one_first_listing", "one first listing", 128, "8 such files"},
        {"save_reading/four_at_once", "2 loads, 2 listings at once", 256, "the same 8 files, over the server"},
        {"save_reading/older_first_listing", "one first listing", 128,
         "8 files of an older schema, each 2.4 MB of 799,000 empty texts"},
        {"save_reading/inbox_first_listing", "one first listing", 128,
         "8 files of the current schema, each 4.3 MB of inbox items"},
        {"save_reading/four_listings", "4 first listings at once", 256, "2 folders of each of those 8 files"},
        {"save_reading/sixteen_and_two_loads", "a listing and 2 loads at once", 256,
         "the 16 files in one folder, a load of either kind"},
        {"save_reading/four_older_loads", "4 loads at once", 256, "of the older schema's files"},
        {"save_reading/zeros_10_mib_listing", "one first listing", 128,
         "8 files of 10 MiB whose metadata lists a million seeds"},
        {"save_reading/zeros_10_mib_load", "one load", 128, "one such file"},
        {"save_reading/zeros_31_mib_listing", "one first listing", 128, "8 such files of 31 MiB"},
        {"save_reading/migrations_listing", "one first listing", 128,
         "8 files of an older schema whose metadata lists 297,113 migrations"},
        {"save_reading/grown_career_listing", "one first listing", 128,
         "8 three-season careers with as many more players as a save holds and a full inbox, as the game saves them"},
        {"save_reading/grown_career_as_arrays_listing", "one first listing", 128,
         "the same with every record an array and no white space"},
        {"save_reading/career_as_arrays_listing", "one first listing", 128,
         "8 three-season careers with every record an array"},
        {"save_reading/most_records_as_arrays_listing", "one first listing", 128,
         "8 late games with the most players, events and ratings a save may hold, records as arrays"},
        {"save_reading/largest_loadable_listing", "one first listing", 128,
         "8 saves of the largest loadable game, as the game writes them"},
        {"save_reading/largest_loadable_as_arrays_listing", "one first listing", 128,
         "the same with every record an array and no white space"},
        {"save_reading/foreign_100000", "one first listing", 128, "100,000 files of \"{}\" with long names"},
        {"save_reading/foreign_400000", "one first listing", 128, "400,000 files of \"{}\" with long names"}};
    for (const auto& [name, figure, goal_mb, files] : readings) {
      const auto run = counters_.find(name);
      if (run == counters_.end()) continue;
      const auto& counters = run->second;
      std::printf("%-28s %12.1f MiB %16s %8s  at most %d MB above idle at its height (%s)\n", figure,
                  counters.at("peak_above_idle_mib"), "-", "-", goal_mb, files);
      std::printf("%-28s %12.1f MiB %16s %8s  at most %d MB (what the readings' accounts were charged at once, "
                  "sampled each ms, beside the resident height above)\n",
                  "  accounts at their height", counters.at("pools_height_mib"), "-", "-", goal_mb);
      std::printf("%-28s %12.1f MiB %16s %8s  at most 64 MB above idle 10 s later\n", "  kept",
                  counters.at("settled_above_idle_mib"), "-", "-");
      // Only some readings time the player meanwhile, so this counter may be missing. Where it is
      // present, the idle time has to be recorded too, because at() throws without it.
      if (const auto slowest = counters.find("slowest_get_state_ms"); slowest != counters.end()) {
        const double idle = counters.at("idle_get_state_ms");
        std::printf("%-28s %13.1f ms %13.1f ms %7.2fx  at most 1000 ms (the player's slowest get_state meanwhile, "
                    "against the server idle)\n",
                    "  player's get_state", slowest->second, idle, slowest->second / idle);
      }
      if (const auto later = counters.find("later_listing_ms"); later != counters.end()) {
        std::printf("%-28s %13.1f ms %16s %8s  (the same folder listed again)\n", "  a later listing", later->second,
                    "-", "-");
      }
    }
    // Kept out of the table above because it reports the size of the reply and the number of saves
    // listed, not memory.
    if (const auto run = counters_.find("save_reading/foreign_listing"); run != counters_.end()) {
      const auto& counters = run->second;
      std::printf("%-28s %12.1f KiB %16s %8s  %.0f saves listed, at most %.0f (5,000 foreign saves in the folder)\n",
                  "list_saves beside 5,000", counters.at("reply_kib"), "-", "-", counters.at("listed"),
                  counters.at("slot_limit"));
    }
  }

 private:
  // Looks a counter up without adding anything, which operator[] would do and a const method
  // cannot. Null means that either the benchmark or the counter is missing. The pointer leads into
  // the map itself and stays valid while the tables are printed, as nothing is inserted or removed
  // then.
  const double* counter(const std::string& name, const std::string& which) const {
    const auto run = counters_.find(name);
    if (run == counters_.end()) return nullptr;
    const auto found = run->second.find(which);
    return found == run->second.end() ? nullptr : &found->second;
  }

  // Each crafted file's load beside the real save's time for as many bytes,
  // its peak memory and its refusal.
  void print_crafted_loads() const {
    constexpr std::string_view prefix = "crafted_load/";
    const auto real = counters_.find("crafted_load/real_save");
    const double* real_seconds = seconds("/real_save", "crafted_load");
    // The real save is the yardstick for each crafted file, so without its time and size the whole
    // section is left out.
    if (real == counters_.end() || real_seconds == nullptr || !real->second.contains("save_bytes")) return;
    const double real_bytes = real->second.at("save_bytes");
    const double real_peak = real->second.at("peak_mb");
    for (const auto& [name, counters] : counters_) {
      // The real save shares the prefix and has to be kept from being compared with itself. An
      // entry that recorded no size cannot be scaled and is passed over.
      if (!name.starts_with(prefix) || name == "crafted_load/real_save" || !counters.contains("save_bytes")) continue;
      const std::string crafted = name.substr(prefix.size());
      const double* crafted_seconds = seconds("/" + crafted, "crafted_load");
      if (crafted_seconds == nullptr) continue;
      const double bytes = counters.at("save_bytes");
      // Scales the real save's time to the crafted file's size. If the real save takes 10 ms for 2
      // MB, a file of 6 MB is allowed 30 ms, and one that takes 45 ms prints 1.50x. This assumes
      // that load time grows evenly with size.
      const double real_as_long = *real_seconds * bytes / real_bytes;
      std::printf("%-28s %13.2f ms %13.2f ms %7.2fx  at most 3x (a file of %.1f MB, against a real save's time for as "
                  "many bytes)\n",
                  ("load of " + crafted).c_str(), *crafted_seconds * 1e3, real_as_long * 1e3,
                  *crafted_seconds / real_as_long, bytes / 1e6);
      std::printf("%-28s %13.1f MB %13.1f MB %7.2fx  under 128 MB above idle (against the real save of %.1f MB)\n",
                  "  its peak memory", counters.at("peak_mb"), real_peak, counters.at("peak_mb") / real_peak,
                  real_bytes / 1e6);
      std::printf("%-28s %10.0f bytes %16s %8s  under 4 KB\n", "  its refusal", counters.at("refusal_bytes"), "-", "-");
    }
  }

  // The side comes first in the call but last in the key: seconds("/ours", "save_load") looks up
  // "save_load/ours". The time is in seconds whatever unit the benchmark displays, so callers
  // multiply by 1e3 or 1e6. Null means that no time was recorded, and callers must check for it
  // before using the value.
  const double* seconds(std::string_view side, std::string_view figure) const {
    const auto found = seconds_.find(std::string(figure) + std::string(side));
    return found == seconds_.end() ? nullptr : &found->second;
  }

  // By figure and then by side, as split from the benchmark's name. The sorted map gives the first
  // table its order.
  std::map<std::string, std::map<std::string, Rate>> rates_;
  // Real time per iteration, saved sizes and heap held, by benchmark name.
  std::map<std::string, double> seconds_;
  // In bytes; only runs that report a save_bytes counter have an entry.
  std::map<std::string, double> save_bytes_;
  std::map<std::string, double> held_kib_;
  // Every counter of every run, by benchmark name and counter.
  std::map<std::string, std::map<std::string, double>> counters_;
  // The fair turns floods, in the order they ran.
  std::vector<std::string> floods_;
  // The counters of each run of the player beside addresses that fill the
  // places, by its full name, in the order they ran.
  std::vector<std::pair<std::string, std::map<std::string, double>>> places_;
};

}  // namespace

// Initialize takes the library's own flags out of the arguments before anything runs. The reporter
// is handed to the run to collect results and has to outlive it, because the summaries are printed
// only once every benchmark has finished. The exit code is 0 even when a benchmark reported an
// error or a goal was missed, so a script has to read the output to notice either.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PairingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_pairs();
  reporter.print_goals();
  benchmark::Shutdown();
  return 0;
}
