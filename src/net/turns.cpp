#include "net/turns.h"

#include <deque>
#include <utility>

namespace veldmark {

Asker remote_asker(const boost::asio::ip::address& peer) {
  namespace ip = boost::asio::ip;
  return Asker::at(peer.is_v4() ? ip::make_address_v6(ip::v4_mapped, peer.to_v4()).to_bytes()
                                : peer.to_v6().to_bytes());
}

std::optional<Turns::Ticket> Turns::enter(const Asker& asker, std::function<void()> start,
                                          std::function<void()> turned_away) {
  std::optional<FairLine<Work>::Waiting> gave_way;
  std::function<void()> start_now;
  Ticket ticket = 0;
  {
    const std::lock_guard hold(mutex_);
    if (closed_) return std::nullopt;
    if (free_places_ == 0 && !make_room(asker, gave_way)) {
      line_.refuse(asker);
      return std::nullopt;
    }
    ticket = line_.join(asker, {std::move(start), std::move(turned_away)});
    if (free_places_ > 0) {
      --free_places_;
      start_now = line_.start(ticket).start;
    }
  }
  if (gave_way) gave_way->item.turned_away();
  if (start_now) start_now();
  return ticket;
}

bool Turns::make_room(const Asker& asker, std::optional<FairLine<Work>::Waiting>& gave_way) {
  if (line_.waiting_of(asker) >= bounds_.waiting_per_address) return false;
  if (line_.waiting() < bounds_.waiting_in_all) return true;
  gave_way = line_.give_way_to(asker);
  return gave_way.has_value();
}

void Turns::withdraw(Ticket ticket) {
  // Dropped once the lock is let go: what the work holds may be the last
  // hold on its connection, whose end should not keep the line waiting.
  std::optional<Work> dropped;
  {
    const std::lock_guard hold(mutex_);
    dropped = line_.withdraw(ticket);
  }
}

void Turns::leave(const Asker& asker) {
  std::function<void()> next;
  {
    const std::lock_guard hold(mutex_);
    line_.finish(asker);
    if (const auto* waiting = line_.next()) {
      next = line_.start(waiting->ticket).start;
    } else {
      ++free_places_;
    }
  }
  if (next) next();
}

void Turns::close() {
  std::deque<FairLine<Work>::Waiting> forgotten;
  {
    const std::lock_guard hold(mutex_);
    closed_ = true;
    forgotten = line_.take_all_waiting();
  }
}

}  // namespace veldmark
