#include "support/allocated_bytes.h"

#include "support/address_sanitizer.h"

#if VELDMARK_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace veldmark::testing_support {

std::size_t allocated_bytes() {
#if VELDMARK_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace veldmark::testing_support
