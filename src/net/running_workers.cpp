/*
 * Counts workers in and out under one mutex, and wakes those waiting when the count falls to zero.
 */
#include "net/running_workers.h"

namespace veldmark {

void RunningWorkers::arrive() {
  std::lock_guard hold(mutex_);
  ++running_;
}

void RunningWorkers::leave() {
  std::lock_guard hold(mutex_);
  if (--running_ == 0) none_left_.notify_all();
}

bool RunningWorkers::wait_until_none(std::chrono::milliseconds limit) {
  std::unique_lock hold(mutex_);
  // With no worker running this returns true at once.
  return none_left_.wait_for(hold, limit, [this] { return running_ == 0; });
}

}  // namespace veldmark
