/*
 * Starts work while places and room allow and keeps the rest in a line. Entering, leaving and news
 * of room all end in start_those_due under the mutex, which only collects the start functions;
 * each caller runs them after letting the lock go. A start may therefore call back into Turns,
 * which would otherwise lock the same non-recursive mutex twice.
 */
#include "net/turns.h"

#include <deque>
#include <vector>
#include <utility>

namespace veldmark {

Asker remote_asker(const boost::asio::ip::address& peer) {
  namespace ip = boost::asio::ip;
  // An IPv4 peer takes its IPv6-mapped form, so a client counts as one asker whichever of the two
  // forms the socket reports.
  return Asker::at(peer.is_v4() ? ip::make_address_v6(ip::v4_mapped, peer.to_v4()).to_bytes()
                                : peer.to_v6().to_bytes());
}

std::optional<Turns::Ticket> Turns::enter(const Asker& asker, std::function<void()> start,
                                          std::function<void()> turned_away) {
  std::optional<FairLine<Work>::Waiting> gave_way;
  std::vector<std::function<void()>> starts;
  Ticket ticket = 0;
  {
    const std::lock_guard hold(mutex_);
    if (closed_) return std::nullopt;
    // With others waiting, a newcomer needs a spot in line even if a place is free; with nobody
    // waiting and a start possible, it skips the bounds.
    const bool waits = line_.waiting() > 0 || !may_start(asker);
    if (waits && !make_room(asker, gave_way)) {
      line_.refuse(asker);
      return std::nullopt;
    }
    ticket = line_.join(asker, {std::move(start), std::move(turned_away)});
    starts = start_those_due();
  }
  if (gave_way) gave_way->item.turned_away();
  for (const auto& start_now : starts) start_now();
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
  std::vector<std::function<void()>> starts;
  {
    const std::lock_guard hold(mutex_);
    line_.finish(asker);
    ++free_places_;
    starts = start_those_due();
  }
  for (const auto& start : starts) start();
}

void Turns::room_came() {
  std::vector<std::function<void()>> starts;
  {
    const std::lock_guard hold(mutex_);
    starts = start_those_due();
  }
  for (const auto& start : starts) start();
}

std::vector<std::function<void()>> Turns::start_those_due() {
  std::vector<std::function<void()>> starts;
  while (free_places_ > 0) {
    const auto* next = line_.next([this](const Asker& asker) { return may_start(asker); });
    if (next == nullptr) break;
    // Taken before the next look, because may_start reads the count: with 2 places free and 5
    // startable pieces waiting, 2 start.
    --free_places_;
    starts.push_back(line_.start(next->ticket).start);
  }
  return starts;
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
