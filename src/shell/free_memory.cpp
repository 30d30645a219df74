#include "shell/free_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "memory/chunk_store.h"

namespace veldmark {

namespace {

// The address sanitizer allocates on its own and keeps freed memory in
// quarantine; glibc's arenas, which it leaves unused, cannot be trimmed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool allocator_is_glibcs = false;
#elif defined(__has_feature)
constexpr bool allocator_is_glibcs = !__has_feature(address_sanitizer);
#else
constexpr bool allocator_is_glibcs = true;
#endif

// The process's resident bytes, or none when the kernel does not tell.
std::size_t resident_bytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  unsigned long resident = 0;
  const bool read = std::fscanf(statm, "%lu %lu", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

std::atomic<std::size_t> held_by_work = 0;

// What the process holds beyond what work in progress holds, and beyond
// the chunk store, whose chunks are in use by pools or kept for the next
// reading, and are not the allocator's to give back.
std::size_t resident_beyond_work() {
  const std::size_t resident = resident_bytes();
  const std::size_t in_use = held_by_work.load() + chunk_store::taken_bytes() + chunk_store::kept_bytes();
  return resident > in_use ? resident - in_use : 0;
}

// Gives memory back when it is due, once at a time, on a thread of its own
// for what may wait.
class GiveBackTimer {
 public:
  void client_work_ended() {
    work_ended_ = true;
    std::unique_lock hold(mutex_);
    const std::size_t resident = resident_beyond_work();
    if (resident <= least_ + kept_above_least_bytes) {
      least_ = std::min(least_, resident);
      return;
    }
    allocator_due_ = true;
    due_in_time([this] { trim_allocator(); });
  }

  void reading_ended() {
    if (chunk_store::kept_bytes() <= chunk_store::kept_bound_bytes) return;
    std::unique_lock hold(mutex_);
    due_in_time(chunk_store::give_back_past_bound);
  }

  // Once any giving back under way has ended, gives back at once all that
  // either rule could, due or not, and takes what the process holds then
  // for the least.
  void settle() {
    std::unique_lock hold(mutex_);
    changed_.wait(hold, [&] { return !giving_back_; });
    due_.reset();
    allocator_due_ = false;
    changed_.notify_all();
    chunk_store::give_back_past_bound();
    if (allocator_is_glibcs) ::malloc_trim(0);
    least_ = resident_beyond_work();
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Within the lock. Work that ends while the allocator gives memory back
  // may free what the trim has passed already; what the process holds then
  // is no least, so the least before stays, unless there was none.
  void trim_allocator() {
    work_ended_ = false;
    ::malloc_trim(0);
    const std::size_t after = resident_beyond_work();
    least_ = work_ended_ && least_ > 0 ? std::min(least_, after) : after;
  }

  // Within the lock: a giving back due within its time, or at once by
  // `give_back_now` where no thread can wait for it. A time due already is
  // not put off: work that keeps ending would otherwise keep what it left
  // for as long as it ends.
  template <class GiveBack>
  void due_in_time(const GiveBack& give_back_now) {
    if (due_) return;
    if (!started_) started_ = start();
    if (!started_) return give_back_now();
    due_ = Clock::now() + give_back_delay;
    changed_.notify_all();
  }

  bool start() {
    try {
      // It waits for as long as the process lives, never destroyed, so
      // that work that ends while the program exits still finds it.
      std::thread([this] { run(); }).detach();
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void run() {
    std::unique_lock hold(mutex_);
    for (;;) {
      changed_.wait(hold, [&] { return due_.has_value(); });
      // A time once set is never put off; only settling gives back sooner,
      // and what comes due after it is waited for anew.
      const Clock::time_point due = *due_;
      changed_.wait_until(hold, due, [&] { return due_ != due || Clock::now() >= due; });
      if (due_ != due) continue;
      due_.reset();
      const bool allocator_due = std::exchange(allocator_due_, false);
      giving_back_ = true;
      // The store's own lock guards its giving back, which those who end
      // work need not wait for.
      hold.unlock();
      chunk_store::give_back_past_bound();
      hold.lock();
      if (allocator_due && resident_beyond_work() > least_ + kept_above_least_bytes) trim_allocator();
      giving_back_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  // The least the process has held beside work in progress since it last
  // gave memory back; none before the first time, which so gives it back.
  std::size_t least_ = 0;
  std::optional<Clock::time_point> due_;
  // Whether the allocator's free memory goes back when due, as well as the
  // chunk store's. Only as clients' work ends: a giving back at a reading's
  // end could find memory in use beyond work that is told, such as a game
  // being built, and take it for the least.
  bool allocator_due_ = false;
  // Whether the timer's thread is giving back, outside the lock for a while.
  bool giving_back_ = false;
  bool started_ = false;
  // Set as work ends, outside the lock, so that a trim under way sees it.
  std::atomic<bool> work_ended_ = false;
};

GiveBackTimer& give_back_timer() {
  static GiveBackTimer& instance = *new GiveBackTimer;
  return instance;
}

}  // namespace

void HeldByWork::hold(std::size_t bytes) {
  held_by_work += bytes;
  held_by_work -= bytes_;
  bytes_ = bytes;
}

void give_back_after_reading() { give_back_timer().reading_ended(); }

void give_back_after_client_work() {
  give_back_after_reading();
  if (allocator_is_glibcs) give_back_timer().client_work_ended();
}

void settle_giving_back() { give_back_timer().settle(); }

}  // namespace veldmark
