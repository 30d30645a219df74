#pragma once

namespace veldmark::testing_support {

// Whether the address sanitizer's runtime is in the program. It keeps freed
// memory in quarantine rather than reusing it, so resident memory follows
// what was ever allocated, and it opens descriptors of its own while it
// checks (a pipe to probe memory, /proc/self/maps).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool address_sanitizer = false;
#endif

}  // namespace veldmark::testing_support
