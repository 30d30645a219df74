/*
 * Checks that parallel_for runs each index exactly once, works on two pieces at once when given
 * two threads, keeps to the calling thread when given one, and passes on a piece's exception.
 */
#include "shell/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace veldmark {
namespace {

TEST(ParallelFor, RunsEveryIndexOnceWhateverTheThreads) {
  // The 64 threads outnumber the 50 indices, and 0 threads must still do the work.
  for (const unsigned threads : {0u, 1u, 3u, 8u, 64u}) {
    SCOPED_TRACE(threads);
    std::vector<int> runs(50, 0);
    // No lock is needed while each index is handed out once, since each piece then touches its own
    // element.
    parallel_for(runs.size(), threads, [&](std::size_t index) { ++runs[index]; });
    EXPECT_EQ(runs, std::vector<int>(50, 1));
  }
  parallel_for(0, 8, [](std::size_t) { ADD_FAILURE() << "no work was given"; });
}

// Each piece waits for the other, so they end only if they run at once.
TEST(ParallelFor, RunsThePiecesSideBySide) {
  std::mutex mutex;
  std::condition_variable arrived;
  int waiting = 0;
  std::set<std::thread::id> threads;
  parallel_for(2, 2, [&](std::size_t) {
    std::unique_lock hold(mutex);
    threads.insert(std::this_thread::get_id());
    ++waiting;
    arrived.notify_all();
    // Waiting gives up the mutex, so the other piece can enter. Run one after the other, the first
    // would time out here.
    EXPECT_TRUE(arrived.wait_for(hold, std::chrono::seconds(10), [&] { return waiting == 2; }));
  });
  EXPECT_EQ(threads.size(), 2u);
}

TEST(ParallelFor, OneThreadIsTheCallersOwn) {
  std::set<std::thread::id> threads;
  parallel_for(5, 1, [&](std::size_t) { threads.insert(std::this_thread::get_id()); });
  EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
}

TEST(ParallelFor, AFailureReachesTheCallerAfterEveryThreadEnds) {
  std::atomic<int> running = 0;
  const auto failing = [&](std::size_t index) {
    ++running;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --running;
    if (index == 3) throw std::runtime_error("piece 3 failed");
  };
  EXPECT_THROW(parallel_for(40, 4, failing), std::runtime_error);
  // A thread still inside a piece after the throw would leave this above 0.
  EXPECT_EQ(running, 0);
}

}  // namespace
}  // namespace veldmark
