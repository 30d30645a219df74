#include "memory/memory_account.h"

#include <algorithm>
#include <utility>

namespace veldmark {

namespace {

// Room is asked for a quarter more at a time, and never less than this, so
// that an account asks its source seldom, whatever the work allocates.
constexpr std::size_t least_growth = std::size_t{1} << 20;

}  // namespace

MemoryAccount::MemoryAccount(std::size_t limit, Grow grow) : limit_(limit), grow_(std::move(grow)) {}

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
