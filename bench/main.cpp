// Runs every benchmark, then prints each of our figures beside its reference.
// Benchmarks named "<figure>/ours" and "<figure>/reference" form a pair; the
// ratio compares their bytes or items per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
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
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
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

 private:
  std::map<std::string, std::map<std::string, Rate>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PairingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_pairs();
  benchmark::Shutdown();
  return 0;
}
