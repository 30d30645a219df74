#include "shell/free_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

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

// What the process holds beyond what work in progress holds.
std::size_t resident_beyond_work() {
  const std::size_t resident = resident_bytes();
  const std::size_t in_use = held_by_work.load();
  return resident > in_use ? resident - in_use : 0;
}

// The least the process has held beside work in progress since it last gave
// memory back; none before the first time, which so gives memory back.
std::atomic<std::size_t> least_resident = 0;

}  // namespace

void HeldByWork::hold(std::size_t bytes) {
  held_by_work += bytes;
  held_by_work -= bytes_;
  bytes_ = bytes;
}

void return_free_memory() {
  if (!allocator_is_glibcs) return;
  ::malloc_trim(0);
  least_resident = resident_beyond_work();
}

void return_free_memory_past_kept() {
  if (!allocator_is_glibcs) return;
  const std::size_t resident = resident_beyond_work();
  std::size_t least = least_resident.load();
  if (resident > least + kept_after_reading_bytes) return return_free_memory();
  while (resident < least && !least_resident.compare_exchange_weak(least, resident)) {
  }
}

}  // namespace veldmark
