#include "net/turns.h"

#include <utility>

namespace veldmark {

void Turns::enter(std::function<void()> start) {
  {
    const std::lock_guard hold(mutex_);
    if (closed_) return;
    if (free_places_ == 0) {
      waiting_.push_back(std::move(start));
      return;
    }
    --free_places_;
  }
  start();
}

void Turns::leave() {
  std::function<void()> next;
  {
    const std::lock_guard hold(mutex_);
    if (waiting_.empty()) {
      ++free_places_;
      return;
    }
    next = std::move(waiting_.front());
    waiting_.pop_front();
  }
  next();
}

void Turns::close() {
  std::deque<std::function<void()>> forgotten;
  {
    const std::lock_guard hold(mutex_);
    closed_ = true;
    forgotten.swap(waiting_);
  }
}

}  // namespace veldmark
