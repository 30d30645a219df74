#pragma once

#include <expected>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace veldmark {

// What a caller gets instead of the value when the lock was poisoned.
struct Poisoned {};

// A value behind one exclusive lock that carries a poisoned mark. When an
// operation throws while it holds the lock, the value may be half changed,
// so the mark is set for good and every later attempt to take the lock is
// refused; nothing ever clears it. The mark has a lock of its own, so that
// a look at it never waits for the value's turn.
template <class T, class Lock = std::mutex>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Runs `use` on the value while holding the lock and answers what it
  // returned, or Poisoned without running it. An exception from `use`
  // poisons the lock and reaches the caller.
  template <class Use>
  auto with(Use&& use) -> std::expected<std::invoke_result_t<Use, T&>, Poisoned> {
    std::lock_guard hold(lock_);
    if (poisoned()) return std::unexpected(Poisoned{});
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Use, T&>>) {
        std::forward<Use>(use)(value_);
        return {};
      } else {
        return std::forward<Use>(use)(value_);
      }
    } catch (...) {
      const std::lock_guard mark(mark_mutex_);
      poisoner_ = std::this_thread::get_id();
      throw;
    }
  }

  // Runs `use` on the value while holding the lock, poisoned or not, for a
  // caller that only takes something out to tear it down.
  template <class Use>
  void with_even_if_poisoned(Use&& use) {
    std::lock_guard hold(lock_);
    std::forward<Use>(use)(value_);
  }

  bool poisoned() const {
    std::lock_guard mark(mark_mutex_);
    return poisoner_ != std::thread::id();
  }

  // Whether the lock was poisoned by a call on this thread: a caller that
  // found it whole before a call knows then that this call poisoned it,
  // whatever other threads did meanwhile.
  bool poisoned_by_this_thread() const {
    std::lock_guard mark(mark_mutex_);
    return poisoner_ == std::this_thread::get_id();
  }

 private:
  Lock lock_;
  mutable std::mutex mark_mutex_;
  // The thread whose call poisoned the lock; no thread while it is whole.
  std::thread::id poisoner_;
  T value_{};
};

}  // namespace veldmark
