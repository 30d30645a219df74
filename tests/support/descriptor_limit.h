#pragma once

#include <sys/resource.h>

#include "support/address_sanitizer.h"

namespace veldmark::testing_support {

// With no descriptor left, the sanitizers' runtime reports faults that are its
// own, not the program's.
inline constexpr bool runtime_needs_descriptors = address_sanitizer;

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
