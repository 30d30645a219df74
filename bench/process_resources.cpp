// This process's resident memory and descriptor limit, read from and set
// in the system.
#include "process_resources.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace veldmark::bench::net {

double resident_bytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void raise_descriptor_limit() {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = std::max<rlim_t>(descriptors.rlim_cur, std::min<rlim_t>(descriptors.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &descriptors);
}

void count_resident(benchmark::State& state, double attacked, double idle) {
  state.counters["attack_rss_mib"] = attacked / mib;
  state.counters["idle_rss_mib"] = idle / mib;
}

}  // namespace veldmark::bench::net
