#pragma once

// The remote server's figures, defined each in the file of its concern named
// above it and registered together in net_bench.cpp, and the names they
// share.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include "api/command_table.h"

namespace veldmark::bench::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

inline constexpr int connections = 64;

// net_load_bench.cpp
void remote_get_state(benchmark::State& state);
void remote_static_index(benchmark::State& state);
void stop_under_load(benchmark::State& state, int loading);
// The argument is how long the connections ask, in seconds.
void game_lock_answers(benchmark::State& state);
// The argument is how many calls are made in all.
void game_lock_mixed(benchmark::State& state);

// net_crowds_bench.cpp
void idle_connections_memory(benchmark::State& state);
enum class Crowd {
  none,
  idle_sockets,
  idle_beyond_descriptors,
  trickling_bodies,
  trickling_from_one_address,
  slow_readers,
};
void first_answer(benchmark::State& state, Crowd crowd);

// net_replies_bench.cpp
void command_reply(benchmark::State& state, const veldmark::CommandEntry* entry, bool loaded);
void remote_reply_ours(benchmark::State& state);
void remote_reply_reference(benchmark::State& state);

// net_unread_readers_bench.cpp
void unread_game_views(benchmark::State& state);
void unread_loaded_replies(benchmark::State& state, const veldmark::CommandEntry* entry);
struct ReadersShape {
  int readers;
  // From 127.0.4.1 on, as many readers from each.
  int addresses;
  // Whether each reader asks set_tactics with a pressing of its own before
  // each get_state, so that no two replies are alike.
  bool changing_view;
  // Whether each set_tactics is padded to the body cap with an argument that
  // no command reads.
  bool padded;
};
void many_readers(benchmark::State& state, ReadersShape shape);

// net_paced_readers_bench.cpp
struct PacedReaders {
  int readers;
  // From 127.0.4.1 on, as many readers from each.
  int addresses;
  // How fast each reads its reply; at none, it never reads it, and shuts
  // its writing side once it has asked.
  std::size_t bytes_per_second;
};
void paced_readers(benchmark::State& state, PacedReaders shape);

// net_places_bench.cpp
// The argument is how many addresses hold a connection each.
void places_beside_player(benchmark::State& state);

// net_floods_bench.cpp
void endless_extension_memory(benchmark::State& state);
void saves_folder_flood(benchmark::State& state, std::string request_body, bool refused_file);
void small_values_flood(benchmark::State& state, bool player_reads);
void announced_bodies(benchmark::State& state);

}  // namespace veldmark::bench::net
