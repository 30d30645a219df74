#pragma once

// What this process holds resident, as the memory figures count it, and the
// descriptors that both ends of a thousand connections take.

#include <benchmark/benchmark.h>

namespace veldmark::bench::net {

inline constexpr double mib = 1024.0 * 1024.0;

// Bytes of this process resident in memory.
double resident_bytes();

// Both ends of a thousand connections live in this process.
void raise_descriptor_limit();

// The resident memory at an attack's height beside the same process with
// the server idle just before, as the summary pairs them.
void count_resident(benchmark::State& state, double attacked, double idle);

}  // namespace veldmark::bench::net
