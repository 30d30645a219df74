#pragma once

// Whether the address sanitizer's runtime is in the program. It keeps freed
// memory in quarantine rather than reusing it, so resident memory follows
// what was ever allocated, and it opens descriptors of its own while it
// checks (a pipe to probe memory, /proc/self/maps). It also brings its own
// operator new, which a test program cannot replace beside it.
#if defined(__SANITIZE_ADDRESS__)
#define VELDMARK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDMARK_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VELDMARK_ADDRESS_SANITIZER
#define VELDMARK_ADDRESS_SANITIZER 0
#endif

namespace veldmark::testing_support {

inline constexpr bool address_sanitizer = VELDMARK_ADDRESS_SANITIZER != 0;

}  // namespace veldmark::testing_support
