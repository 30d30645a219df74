#pragma once

// What the whole test program holds allocated now, by every thread, as the
// allocator itself counts it: glibc's, or the address sanitizer's, which
// allocates in its place.

#include <cstddef>

namespace veldmark::testing_support {

std::size_t allocated_bytes();

}  // namespace veldmark::testing_support
