#pragma once

// What this process holds resident, as the memory figures count it, what
// the system holds for the server's sockets, and the descriptors that both
// ends of a thousand connections take.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace veldmark::bench::net {

inline constexpr double mib = 1024.0 * 1024.0;

// Bytes of this process resident in memory.
double resident_bytes();

// The bytes the system holds in the queues of the server's own sockets:
// those whose local port is the server's.
double server_socket_bytes(std::uint16_t port);

// Both ends of a thousand connections live in this process.
void raise_descriptor_limit();

// The resident memory at an attack's height beside the same process with
// the server idle just before, as the summary pairs them.
void count_resident(benchmark::State& state, double attacked, double idle);

}  // namespace veldmark::bench::net
