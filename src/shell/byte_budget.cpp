#include "shell/byte_budget.h"

#include <utility>

namespace veldmark {

ByteBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

ByteBudget::Share& ByteBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    give_back();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

ByteBudget::Share::~Share() { give_back(); }

void ByteBudget::Share::give_back() {
  if (budget_ != nullptr) std::exchange(budget_, nullptr)->give_back(std::exchange(bytes_, 0));
}

ByteBudget::Share ByteBudget::reserve(std::size_t bytes) {
  std::unique_lock hold(mutex_);
  const std::uint64_t turn = next_turn_++;
  changed_.wait(hold, [&] { return turn == serving_turn_ && (held_ == 0 || (held_ <= capacity_ && bytes <= capacity_ - held_)); });
  held_ += bytes;
  ++serving_turn_;
  // The next in line may fit beside this share.
  changed_.notify_all();
  return Share(this, bytes);
}

std::size_t ByteBudget::waiting() const {
  const std::lock_guard hold(mutex_);
  return static_cast<std::size_t>(next_turn_ - serving_turn_);
}

void ByteBudget::give_back(std::size_t bytes) {
  {
    const std::lock_guard hold(mutex_);
    held_ -= bytes;
  }
  changed_.notify_all();
}

}  // namespace veldmark
