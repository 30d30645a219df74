#pragma once

// What the whole test program holds allocated now, by every thread, as the
// allocator itself counts it: glibc's with the chunks that pools hold, or
// the address sanitizer's, which allocates in their place.

#include <cstddef>

namespace veldmark::testing_support {

std::size_t allocated_bytes();

}  // namespace veldmark::testing_support
