/*
 * Hands out bytes as shares: a request joins the line, waits until it has the turn and fits, then
 * starts and passes the turn on. A share returns its bytes when it is destroyed or assigned over,
 * which wakes the waiters to check again. One mutex guards the line, the turn and the count of
 * bytes held.
 */
#include "shell/byte_budget.h"

#include <utility>

namespace veldmark {

ByteBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), asker_(other.asker_), bytes_(std::exchange(other.bytes_, 0)) {}

ByteBudget::Share& ByteBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    give_back();
    budget_ = std::exchange(other.budget_, nullptr);
    asker_ = other.asker_;
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

ByteBudget::Share::~Share() { give_back(); }

void ByteBudget::Share::give_back() {
  if (budget_ != nullptr) std::exchange(budget_, nullptr)->give_back(asker_, std::exchange(bytes_, 0));
}

ByteBudget::Share ByteBudget::reserve(std::size_t bytes) {
  const Asker asker = current_asker();
  std::unique_lock hold(mutex_);
  const Line::Ticket ticket = line_.join(asker, bytes);
  hand_over_turn();
  // Every waiter wakes at a change, but only the one that turn_ names may go on.
  changed_.wait(hold, [&] { return turn_ == ticket && fits(bytes); });
  line_.start(ticket);
  held_ += bytes;
  hand_over_turn();
  // The next in line may fit beside this share.
  changed_.notify_all();
  return Share(this, asker, bytes);
}

bool ByteBudget::try_grow(Share& share, std::size_t bytes) {
  const std::lock_guard hold(mutex_);
  // An oversized share can put held_ above capacity_, so that is tested first, or the unsigned
  // subtraction would wrap.
  if (line_.waiting() > 0 || held_ > capacity_ || bytes > capacity_ - held_) return false;
  held_ += bytes;
  share.bytes_ += bytes;
  return true;
}

bool ByteBudget::fits(std::size_t bytes) const {
  return held_ == 0 || (held_ <= capacity_ && bytes <= capacity_ - held_);
}

void ByteBudget::hand_over_turn() {
  const Line::Waiting* next = line_.next();
  if (next != nullptr && next->asker.is_window()) {
    turn_ = next->ticket;
    return;
  }
  // A kept turn is replaced only once its request has left the line, even if the window's went
  // ahead meanwhile.
  if (!kept_turn_ || line_.find(*kept_turn_) == nullptr) {
    kept_turn_ = next == nullptr ? std::nullopt : std::optional(next->ticket);
  }
  turn_ = kept_turn_;
}

std::size_t ByteBudget::waiting() const {
  const std::lock_guard hold(mutex_);
  return line_.waiting();
}

void ByteBudget::give_back(const Asker& asker, std::size_t bytes) {
  {
    const std::lock_guard hold(mutex_);
    held_ -= bytes;
    line_.finish(asker);
  }
  changed_.notify_all();
}

}  // namespace veldmark
