#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace veldmark {

// How many of one server's workers are still running. The workers are
// detached, so this is how the program learns that none is left before it
// tears down what they use.
class RunningWorkers {
 public:
  // Counted before the thread starts, so that a wait never sees it missing.
  void arrive();
  // The worker's last step, after it has released the server.
  void leave();
  // Waits until no worker runs; false when `limit` passed first.
  bool wait_until_none(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable none_left_;
  int running_ = 0;
};

}  // namespace veldmark
