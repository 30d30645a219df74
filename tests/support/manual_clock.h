#pragma once

// Time for the lines of a test, which passes only when the test lets it, so
// that what an asker weighs on a line is known to the test.

#include <chrono>

#include "shell/fair_line.h"

namespace veldmark::testing_support {

class ManualClock {
 public:
  LineTime time() {
    return [this] { return now_; };
  }
  void let_pass(std::chrono::steady_clock::duration time) { now_ += time; }

 private:
  std::chrono::steady_clock::time_point now_;
};

}  // namespace veldmark::testing_support
