#pragma once

// Work that takes turns: no more than a number of pieces run at once, and
// the others wait in line, in the order they came, holding no thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace veldmark {

class Turns {
 public:
  explicit Turns(std::size_t places) : free_places_(places) {}
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  // Calls `start` now if a place is free, or else once one comes back; the
  // work it starts gives its place back with `leave`. `start` should only
  // hand the work on, since it may run on the thread of the work that left.
  void enter(std::function<void()> start);

  // Gives a place back, to the next in line if any waits.
  void leave();

  // Forgets the work in line and any that comes later, so that what it
  // holds can go.
  void close();

 private:
  std::mutex mutex_;
  std::size_t free_places_;
  std::deque<std::function<void()>> waiting_;
  bool closed_ = false;
};

}  // namespace veldmark
