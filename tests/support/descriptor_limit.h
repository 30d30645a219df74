#pragma once

#include <sys/resource.h>

namespace veldmark::testing_support {

// The sanitizers' runtime opens descriptors of its own while it checks (a pipe
// to probe memory, /proc/self/maps), so with none left it reports faults that
// are its own, not the program's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool runtime_needs_descriptors = true;
#elif defined(__has_feature)
inline constexpr bool runtime_needs_descriptors = __has_feature(address_sanitizer);
#else
inline constexpr bool runtime_needs_descriptors = false;
#endif

// Sets the soft limit on open descriptors, which a new descriptor's number
// must stay below, for as long as it lives.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t limit) {
    applied_ = getrlimit(RLIMIT_NOFILE, &saved_) == 0 && limit <= saved_.rlim_max;
    if (!applied_) return;
    rlimit changed = saved_;
    changed.rlim_cur = limit;
    applied_ = setrlimit(RLIMIT_NOFILE, &changed) == 0;
  }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  ~DescriptorLimit() {
    if (applied_) setrlimit(RLIMIT_NOFILE, &saved_);
  }

  // False when the hard limit is lower than the one asked for.
  bool applied() const { return applied_; }

 private:
  rlimit saved_{};
  bool applied_ = false;
};

}  // namespace veldmark::testing_support
