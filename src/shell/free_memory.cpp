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

void return_free_memory() {
  if (allocator_is_glibcs) ::malloc_trim(0);
}

void keep_large_blocks_apart() {
  if (!allocator_is_glibcs) return;
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(save_file_limit / 2));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kept_arena_top_bytes));
}

}  // namespace veldmark
