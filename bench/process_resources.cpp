// This process's resident memory and descriptor limit, and the queues of
// the server's sockets, read from and set in the system.
#include "process_resources.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace veldmark::bench::net {

double resident_bytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// As /proc/net/tcp lists them.
double server_socket_bytes(std::uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  double held = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (std::stoul(local.substr(local.find(':') + 1), nullptr, 16) != port) continue;
    const std::size_t colon = queues.find(':');
    held += static_cast<double>(std::stoul(queues.substr(0, colon), nullptr, 16) +
                                std::stoul(queues.substr(colon + 1), nullptr, 16));
  }
  return held;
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
