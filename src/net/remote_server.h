#pragma once

// The remote play server: while the player hosts, browsers on the local
// network load the interface from it and play the shared game over HTTP.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/address_ledger.h"
#include "net/running_workers.h"
#include "shell/shared_game.h"

namespace veldmark {

// A running server as the host slot keeps it. It does not own the server:
// setting `stop` makes the workers close the listening socket and every
// connection within 400 ms, and then leave.
struct HostHandle {
  // The LAN address when one was found, then always the loopback name.
  std::vector<std::string> urls;
  std::shared_ptr<std::atomic<bool>> stop;
  // The port the server listens on (the one the system chose when 0 was asked).
  std::uint16_t port = 0;
  std::shared_ptr<RunningWorkers> workers;
};

// Sets the stop flag and waits, for at most about a second, until every
// worker has left and the port is free; false when one was still running.
bool stop_and_wait(const HostHandle& host);

// What the connections of one server may hold for their clients in all:
// request bodies as received (a call waiting for its turn holds its body
// alone), unsent replies and, beside each such reply, what the system
// keeps of its socket (256 KiB). Some half of the 256 MB that clients may
// cost the server, since what comes on top is bounded apart: the
// connections' read buffers (72 KiB each, 40.5 MiB at the most connections,
// past the cap too), the calls parsed while they are read or answered (2
// MiB each, at most one a worker and three in each line), and what the
// allocator keeps of replies freed. It still holds some 60 of the largest game's views at
// once, where the players of one game wait for a few.
inline constexpr std::size_t held_for_clients_bytes = std::size_t{128} << 20;

// What one connection may take, so that slow or idle clients cannot hold
// the server.
struct ConnectionLimits {
  // For a whole request head, counted from the connection or from the last reply.
  std::chrono::milliseconds head_time{10'000};
  // For the body, and again for each piece of the reply the client takes.
  std::chrono::milliseconds body_time{30'000};
  // What all connections together may hold; past it, an address past its
  // part waits before it builds more, and the one holding the most while
  // its client has stalled is dropped.
  std::size_t held_bytes = held_for_clients_bytes;
  // A client that sends its request, or takes its reply, slower than
  // `least_rate` has stalled once it falls `rate_window` behind, and gives
  // way first; what it moved ahead of its time pays for up to `paid_ahead`.
  // The server sees a reader take its reply in pieces of up to 16 KiB
  // (connection_unsent_bytes), one every 8 s at this rate, which is what
  // may be paid ahead. A phone reading 50 KB/s is 25 times as fast, and
  // one that then pauses 3 s has paid for far more; a client that sends a
  // byte a second, however long, has stalled 1.5 s after it began, and one
  // that takes nothing of its reply 9.5 s after the last piece it took.
  // The window is short since, at the cap, a newcomer waits for a client to
  // stall: a crowd of such clients filling every place gives one up within
  // it. Only there, and past the memory total, does a stalled client lose
  // its connection. Four times Apache's least rate, since a reply here
  // runs to megabytes.
  std::size_t least_rate = 2048;
  std::chrono::milliseconds rate_window{1'500};
  std::chrono::milliseconds paid_ahead{8'000};
};

// Connections served at once. A new client past it takes the place of one
// whose client stalled or of an idle connection, and otherwise waits for
// one: a connection in the middle of a request or a reply that keeps its
// pace is never cut off to make room. So it leaves room for a player beside
// a few addresses that fill their own shares with clients that read
// slowly; what they hold is bounded by the held total, not by their number.
inline constexpr std::size_t max_connections = 512;
// Places past the cap for clients of addresses lighter than the heaviest,
// and holding fewer than one browser opens to a host, so that a few
// addresses whose clients hold every place with calls in hand do not keep
// the player waiting; the few themselves, however unevenly they hold the
// cap, never take these.
inline constexpr std::size_t places_past_the_cap = 64;
inline constexpr std::size_t browser_connections = 6;
// Connections served at once from one peer address: a browser opens at most
// six per host, so this leaves room for several behind one address, yet no
// address can hold more than an eighth of the server.
inline constexpr std::size_t max_connections_per_address = 64;

inline constexpr PlaceBounds connection_places{.places = max_connections,
                                               .per_address = max_connections_per_address,
                                               .past_the_cap = places_past_the_cap,
                                               .light_below = browser_connections};

// A request body larger than this is refused unread.
inline constexpr std::size_t max_body_bytes = std::size_t{1} << 20;

// Where the LAN-address probe points: any address routed like the wider
// network serves, since no packet is sent (a documentation address).
inline constexpr std::string_view default_lan_probe_target = "192.0.2.1";

// Listens on every IPv4 interface at `port` and starts four workers. The
// LAN address is the local address the system picks for a route to
// `lan_probe_target`; when it cannot be found only the loopback name is
// listed. A failure to start (the port taken, no descriptors or threads
// left) answers the system's sentence and leaves nothing running.
std::expected<HostHandle, std::string> start_remote_server(SharedGame game, std::filesystem::path saves_dir,
                                                           std::uint16_t port, std::string_view lan_probe_target,
                                                           ConnectionLimits limits = {});

}  // namespace veldmark
