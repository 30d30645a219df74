#include "support/allocated_bytes.h"

#include "support/address_sanitizer.h"

#if VELDMARK_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>

#include "memory/chunk_store.h"
#endif

namespace veldmark::testing_support {

std::size_t allocated_bytes() {
#if VELDMARK_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  // Work charged to an account holds chunks of the store instead.
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd + chunk_store::taken_bytes();
#endif
}

}  // namespace veldmark::testing_support
