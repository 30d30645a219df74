#pragma once

// The game held by a thread of its own, so that a test can line calls up
// behind it and choose when they run.

#include <atomic>
#include <optional>
#include <thread>

#include "shell/shared_game.h"

namespace veldmark::net_testing {

// Holds the game, as a long command of the window's would, until let go.
class GameHeld {
 public:
  explicit GameHeld(GameSlot& game)
      : holder_([this, &game] {
          game.with([this](std::optional<GameState>&) {
            held_ = true;
            // Asleep until let go, so that it does not count as work in hand.
            let_go_.wait(false);
          });
        }) {
    while (!held_) std::this_thread::yield();
  }
  GameHeld(const GameHeld&) = delete;
  GameHeld& operator=(const GameHeld&) = delete;
  ~GameHeld() { let_go(); }

  void let_go() {
    let_go_ = true;
    let_go_.notify_one();
    if (holder_.joinable()) holder_.join();
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> let_go_{false};
  std::thread holder_;
};

}  // namespace veldmark::net_testing
