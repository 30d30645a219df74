#pragma once

// Runs independent pieces of work on a few threads at once, all for the
// asker of the calling thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "shell/asker.h"

namespace veldmark {

// Calls `work(index)` once for every index below `count`, on at most
// `threads` threads, the calling one among them, and returns once every
// call has ended and every thread it started has been joined. A thread the
// system refuses leaves its share to the others. The first exception a
// call throws stops the remaining work and reaches the caller.
template <class Work>
void parallel_for(std::size_t count, unsigned threads, const Work& work) {
  if (count == 0) return;
  std::atomic<std::size_t> next = 0;
  std::mutex failure_mutex;
  std::exception_ptr failure;
  const Asker asker = current_asker();
  const auto take_work = [&] {
    const AskingFor asking(asker);
    for (std::size_t index = next++; index < count; index = next++) {
      try {
        work(index);
      } catch (...) {
        const std::lock_guard hold(failure_mutex);
        if (!failure) failure = std::current_exception();
        next = count;
      }
    }
  };
  {
    // Joined at the end of this scope, before what they use goes.
    std::vector<std::jthread> helpers;
    const std::size_t helper_count = std::min<std::size_t>(std::max(threads, 1u), count) - 1;
    helpers.reserve(helper_count);
    for (std::size_t started = 0; started < helper_count; ++started) {
      try {
        helpers.emplace_back(take_work);
      } catch (const std::system_error&) {
        break;
      }
    }
    take_work();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace veldmark
