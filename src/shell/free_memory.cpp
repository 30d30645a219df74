#include "shell/free_memory.h"

#include <malloc.h>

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

}  // namespace

void return_memory_after_reading(std::size_t file_bytes) {
  if (allocator_is_glibcs && file_bytes >= save_reading_budget_bytes / 2) ::malloc_trim(0);
}

void keep_large_blocks_apart() {
  if (!allocator_is_glibcs) return;
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(save_reading_budget_bytes / 2));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * save_reading_budget_bytes));
}

}  // namespace veldmark
