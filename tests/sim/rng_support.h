#pragma once

// Tools for tests that need to know exactly how a generator was used: how many
// steps lie between two states, and which state gives a chosen next output.

#include <cstdint>

#include "sim/game_rng.h"

namespace veldmark::testing {

inline constexpr std::uint64_t golden_gamma = 0x9e3779b97f4a7c15ULL;

// The inverse of an odd number modulo 2^64 (Newton's iteration).
constexpr std::uint64_t odd_inverse(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 6; ++i) {
    x *= 2 - a * x;
  }
  return x;
}

// Each step adds the odd gamma to the state, so the number of steps between
// two states is their difference divided by it.
constexpr std::uint64_t steps_between(const GameRng& before, const GameRng& after) {
  return (after.state - before.state) * odd_inverse(golden_gamma);
}

constexpr std::uint64_t undo_xorshift(std::uint64_t y, int shift) {
  std::uint64_t x = y;
  for (int i = 0; i < 64 / shift + 1; ++i) {
    x = y ^ (x >> shift);
  }
  return x;
}

// A generator whose next output is exactly `output`.
constexpr GameRng rng_giving(std::uint64_t output) {
  std::uint64_t z = undo_xorshift(output, 31);
  z = undo_xorshift(z * odd_inverse(0x94d049bb133111ebULL), 27);
  z = undo_xorshift(z * odd_inverse(0xbf58476d1ce4e5b9ULL), 30);
  return GameRng{z - golden_gamma};
}

inline GameRng advanced(GameRng rng, std::uint64_t steps) {
  for (std::uint64_t i = 0; i < steps; ++i) {
    rng.next();
  }
  return rng;
}

}  // namespace veldmark::testing
