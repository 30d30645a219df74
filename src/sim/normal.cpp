/*
 * Approximates normal draws from uniform ones.
 */
#include "sim/normal.h"

#include <algorithm>

namespace veldmark {

double standard_normal(GameRng& rng) {
  double sum = 0.0;
  for (int i = 0; i < 12; ++i) {
    sum += rng.real();
  }
  // Twelve uniform reals sum to 6 on average with variance 1, so only the mean needs removing.
  return sum - 6.0;
}

double clamped_normal(GameRng& rng, double mean, double deviation, double lower, double upper) {
  const double value = mean + deviation * standard_normal(rng);
  return std::min(upper, std::max(lower, value));
}

}  // namespace veldmark
