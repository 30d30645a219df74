/*
 * Each method draws through next, which alone changes the state, so one call is one step.
 */
#include "sim/game_rng.h"

#include <algorithm>

namespace veldmark {

std::uint64_t GameRng::next() {
  state += 0x9e3779b97f4a7c15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double GameRng::real() {
  // Dropping 11 bits leaves 53, which a double holds exactly, so rounding never reaches 1.
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::uint64_t GameRng::below(std::uint64_t n) {
  const std::uint64_t output = next();
  return n == 0 ? 0 : output % n;
}

bool GameRng::chance(double p) {
  return real() < std::min(1.0, std::max(0.0, p));
}

}  // namespace veldmark
