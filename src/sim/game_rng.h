#pragma once

#include <cstdint>

namespace veldmark {

// SplitMix64: the one source of every random number in the game. Its whole
// state is one 64-bit word, so a copy replays the same draws.
struct GameRng {
  std::uint64_t state = 0;

  // One step: the 64-bit output.
  std::uint64_t next();

  // One step: the top 53 bits of the output scaled into [0, 1).
  double real();

  // One step: the output modulo n. With n = 0 there is no integer below n;
  // the step is still taken (so draw counts never depend on n) and 0 is
  // answered instead of dividing by zero.
  std::uint64_t below(std::uint64_t n);

  // One step: true when the real of the step is below p held to [0, 1], so
  // p <= 0 never succeeds and p >= 1 always does.
  bool chance(double p);
};

}  // namespace veldmark
