#pragma once

// A lock taken in turns by asker, as a FairLine orders them: the window
// first, then whoever has held it or waited for it least of late. Commands
// from a few busy clients then cannot keep the player's own waiting behind
// all of theirs.

#include <cstddef>
#include <utility>

#include "shell/byte_budget.h"

namespace veldmark {

class TurnLock {
 public:
  void lock() { held_ = turns_.reserve(1); }
  // How many wait for their turn now.
  std::size_t waiting() const { return turns_.waiting(); }

  void unlock() {
    // Moved out first, so that this holder has done with `held_` before the
    // share goes back and the next holder writes it.
    const ByteBudget::Share released = std::move(held_);
  }

 private:
  // A budget that one holder fills.
  ByteBudget turns_{1};
  ByteBudget::Share held_;
};

}  // namespace veldmark
