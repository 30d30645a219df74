#pragma once

#include "state/enums.h"

namespace veldmark {

// The number a country's seven-step scale stands for in the player formulas.
constexpr double level_value(Level level) {
  switch (level) {
    case Level::VeryLow: return 20;
    case Level::Low: return 33;
    case Level::MediumLow: return 45;
    case Level::Medium: return 55;
    case Level::MediumHigh: return 67;
    case Level::High: return 80;
    case Level::VeryHigh: return 92;
  }
  return 55;
}

}  // namespace veldmark
