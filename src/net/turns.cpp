#include "net/turns.h"

#include <algorithm>
#include <utility>

namespace veldmark {

std::optional<Turns::Ticket> Turns::enter(const boost::asio::ip::address& asker, std::function<void()> start) {
  Ticket ticket = 0;
  {
    const std::lock_guard hold(mutex_);
    if (closed_) return std::nullopt;
    ticket = next_ticket_++;
    if (free_places_ == 0) {
      if (line_full_for(asker)) return std::nullopt;
      waiting_.push_back({ticket, asker, std::move(start)});
      return ticket;
    }
    --free_places_;
  }
  start();
  return ticket;
}

bool Turns::line_full_for(const boost::asio::ip::address& asker) const {
  if (waiting_.size() >= bounds_.waiting_in_all) return true;
  const auto of_asker = std::ranges::count_if(waiting_, [&](const Waiting& entry) { return entry.asker == asker; });
  return static_cast<std::size_t>(of_asker) >= bounds_.waiting_per_address;
}

void Turns::withdraw(Ticket ticket) {
  // Dropped once the lock is let go: what the work holds may be the last
  // hold on its connection, whose end should not keep the line waiting.
  std::function<void()> dropped;
  {
    const std::lock_guard hold(mutex_);
    const auto found = std::ranges::find(waiting_, ticket, &Waiting::ticket);
    if (found == waiting_.end()) return;
    dropped = std::move(found->start);
    waiting_.erase(found);
  }
}

void Turns::leave() {
  std::function<void()> next;
  {
    const std::lock_guard hold(mutex_);
    if (waiting_.empty()) {
      ++free_places_;
      return;
    }
    next = std::move(waiting_.front().start);
    waiting_.pop_front();
  }
  next();
}

void Turns::close() {
  std::deque<Waiting> forgotten;
  {
    const std::lock_guard hold(mutex_);
    closed_ = true;
    forgotten.swap(waiting_);
  }
}

}  // namespace veldmark
