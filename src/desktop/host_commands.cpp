#include "desktop/host_commands.h"

#include <string>
#include <utility>

#include "net/remote_server.h"

namespace veldmark {

namespace {

HostStatus status_of(const std::optional<HostHandle>& host) {
  if (!host) return HostStatus{};
  return HostStatus{true, host->port, host->urls};
}

// Runs `use` on the host slot under its lock.
template <class Use>
Answer<HostStatus> with_host(AppState& app, Use&& use) {
  auto held = app.host.with(std::forward<Use>(use));
  if (!held) return std::unexpected(std::string(host_poisoned_text));
  return std::move(*held);
}

}  // namespace

Answer<HostStatus> start_host(AppState& app, std::optional<std::uint16_t> port) {
  return with_host(app, [&](std::optional<HostHandle>& host) -> Answer<HostStatus> {
    if (host) return status_of(host);
    auto started = start_remote_server(app.game, saves_dir_path(app), port.value_or(default_host_port),
                                       default_lan_probe_target);
    if (!started) return std::unexpected(std::move(started.error()));
    host = std::move(*started);
    return status_of(host);
  });
}

Answer<HostStatus> stop_host(AppState& app) {
  return with_host(app, [](std::optional<HostHandle>& host) -> Answer<HostStatus> {
    // Waited for, so that hosting can start again on the same port at once.
    if (host) stop_and_wait(*host);
    host.reset();
    return HostStatus{};
  });
}

Answer<HostStatus> host_status(AppState& app) {
  return with_host(app, [](std::optional<HostHandle>& host) -> Answer<HostStatus> { return status_of(host); });
}

void stop_host_before_exit(AppState& app) {
  std::optional<HostHandle> running;
  // A poisoned lock still holds the handle, and the server must stop all the same.
  app.host.with_even_if_poisoned([&](std::optional<HostHandle>& host) { running.swap(host); });
  if (running) stop_and_wait(*running);
}

}  // namespace veldmark
