// Every allocation of the program made while an account is charged on its
// thread comes from that account's pool, which charges it with what it
// takes. Under the address sanitizer, whose own operator new allocates, its
// allocation hooks charge each block as it holds it instead; elsewhere this
// replaces operator new and delete, and sets glibc's allocator up before the
// program's own code runs.

#include "memory/program_allocator.h"

#include <cstdlib>
#include <new>

#include "memory/memory_account.h"

// Defined beside the allocator that charges it, so that whatever asks an
// account brings the allocator in with it.
constinit thread_local veldmark::MemoryAccount* veldmark::charged_account = nullptr;

#if defined(__SANITIZE_ADDRESS__)
#define VELDMARK_SANITIZER_ALLOCATES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDMARK_SANITIZER_ALLOCATES 1
#endif
#endif

#ifdef VELDMARK_SANITIZER_ALLOCATES

#include <sanitizer/allocator_interface.h>

namespace {

void charge_allocation(const volatile void*, std::size_t bytes) {
  if (veldmark::MemoryAccount* account = veldmark::charged_account) account->charge(bytes);
}

// Called before the block goes, while the sanitizer still knows its size.
void credit_release(const volatile void* block) {
  if (veldmark::MemoryAccount* account = veldmark::charged_account) {
    account->credit(__sanitizer_get_allocated_size(block));
  }
}

[[maybe_unused]] const bool hooks_installed = __sanitizer_install_malloc_and_free_hooks(charge_allocation, credit_release) != 0;

}  // namespace

#else

#include <malloc.h>

namespace {

[[maybe_unused]] const bool glibc_set_up = [] {
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(veldmark::mapped_apart_bytes));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(veldmark::kept_arena_top_bytes));
  return true;
}();

// Work charged to an account draws from its pool; all else from glibc.
void* allocate(std::size_t bytes) noexcept {
  if (veldmark::MemoryAccount* account = veldmark::charged_account) return account->pool().allocate(bytes);
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* allocate_or_throw(std::size_t bytes) {
  for (;;) {
    if (void* block = allocate(bytes)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  if (!veldmark::MemoryPool::drew(block)) return std::free(block);
  veldmark::MemoryAccount* account = veldmark::charged_account;
  veldmark::MemoryPool::release(block, account != nullptr ? &account->pool() : nullptr);
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate_or_throw(bytes); }
void* operator new[](std::size_t bytes) { return allocate_or_throw(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

#endif
