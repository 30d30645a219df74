#include "memory/memory_account.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace veldmark {

namespace {

// Room is asked for a quarter more at a time, and never less than this, so
// that an account asks its source seldom, whatever the work allocates.
constexpr std::size_t least_growth = std::size_t{1} << 20;

std::mutex accounts_mutex;
MemoryAccount* first_account = nullptr;

}  // namespace

MemoryAccount::MemoryAccount(std::size_t limit, Grow grow) : limit_(limit), grow_(std::move(grow)) {
  const std::lock_guard hold(accounts_mutex);
  next_ = std::exchange(first_account, this);
  if (next_ != nullptr) next_->previous_ = this;
}

MemoryAccount::~MemoryAccount() {
  const std::lock_guard hold(accounts_mutex);
  (previous_ != nullptr ? previous_->next_ : first_account) = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
}

std::size_t held_by_accounts() {
  const std::lock_guard hold(accounts_mutex);
  std::size_t held = 0;
  for (const MemoryAccount* account = first_account; account != nullptr; account = account->next_) {
    held += static_cast<std::size_t>(std::max<std::ptrdiff_t>(account->held(), 0));
  }
  return held;
}

bool MemoryAccount::grow_to_cover(std::size_t bytes) {
  const auto needed = static_cast<std::size_t>(held()) + bytes;
  const std::size_t more = std::max({needed - limit_, limit_ / 4, least_growth});
  if (!grow_ || !grow_(more)) {
    stopped_ = true;
    return false;
  }
  limit_ += more;
  return true;
}

}  // namespace veldmark
