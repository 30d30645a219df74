#pragma once

// Hosting the game for browsers on the local network. Only the desktop window
// can start or stop it: the remote server answers these names as unknown.

#include <cstdint>
#include <optional>
#include <string_view>

#include "api/game_commands.h"
#include "api/reply_views.h"
#include "desktop/app_state.h"

namespace veldmark {

inline constexpr std::uint16_t default_host_port = 8777;
inline constexpr std::string_view host_poisoned_text = "host lock poisoned";

// Starts the server on `port` (8777 when none is given) unless one runs
// already, in which case its status is answered and `port` is ignored. The
// host lock is held for the whole start.
Answer<HostStatus> start_host(AppState& app, std::optional<std::uint16_t> port);

// Stops a running server, waiting for at most about a second until its
// workers have left and its port is free, and answers the not-hosting status.
Answer<HostStatus> stop_host(AppState& app);

Answer<HostStatus> host_status(AppState& app);

// The program is ending: stops a running server, whatever state the host
// lock is in, and waits, for at most about a second, until its workers have
// left, since they use what the process tears down on its way out.
void stop_host_before_exit(AppState& app);

}  // namespace veldmark
