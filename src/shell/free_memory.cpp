#include "shell/free_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "shell/save_file.h"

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

// The least the process has held since it last gave memory back; none
// before the first time, which so gives memory back.
std::atomic<std::size_t> least_resident = 0;

// Notes what the process holds now if it is the least since it last gave
// memory back, and tells whether that is within `kept_after_reading_bytes`
// of the least.
bool note_least_resident() {
  const std::size_t resident = resident_bytes();
  std::size_t least = least_resident.load();
  if (resident > least + kept_after_reading_bytes) return false;
  while (resident < least && !least_resident.compare_exchange_weak(least, resident)) {
  }
  return true;
}

void return_free_memory_past_kept_now() {
  if (!note_least_resident()) return_free_memory();
}

// Gives free memory back on a thread of its own once it has not been asked
// for a while, and is asked again by every reading that ends past what may
// be kept.
class QuietReturn {
 public:
  void ask() {
    bool waiting = false;
    {
      const std::lock_guard hold(mutex_);
      due_ = Clock::now() + quiet_before_returning;
      if (!started_) started_ = start();
      waiting = started_;
    }
    if (waiting) {
      changed_.notify_one();
    } else {
      return_free_memory_past_kept_now();
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  bool start() {
    try {
      // It waits for as long as the process lives, never destroyed, so
      // that a reading that ends while the program exits still finds it.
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
      while (Clock::now() < *due_) changed_.wait_until(hold, *due_);
      due_.reset();
      hold.unlock();
      return_free_memory_past_kept_now();
      hold.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> due_;
  bool started_ = false;
};

QuietReturn& quiet_return() {
  static QuietReturn& instance = *new QuietReturn;
  return instance;
}

}  // namespace

void return_free_memory() {
  if (!allocator_is_glibcs) return;
  ::malloc_trim(0);
  least_resident = resident_bytes();
}

void note_resident_before_reading() {
  if (allocator_is_glibcs) note_least_resident();
}

void return_free_memory_past_kept() {
  if (!allocator_is_glibcs) return;
  if (!note_least_resident()) quiet_return().ask();
}

void keep_large_blocks_apart() {
  if (!allocator_is_glibcs) return;
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(save_file_limit / 2));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kept_arena_top_bytes));
}

}  // namespace veldmark
