#pragma once

// The order in which pieces of work that wait for shared capacity take their
// turns, and which one gives way when the line is full. It keeps no lock of
// its own: its owner guards it and does the waiting.
//
// Turns go by asker, not by arrival. The window's work goes first. Among the
// others, the asker that has been served least of late goes next, as in
// start-time fair queuing: what an asker weighs is the service it received,
// the time its pieces ran, and beside it every ask of its that was refused,
// each counting half as much some seconds later. Waiting weighs nothing, so
// a piece that waits moves toward the front as others are served. An
// address that keeps pieces running all the time, or asks again the moment
// it is refused, weighs the most whether or not a piece of its own waits
// now, and a person, who asks now and then, goes ahead of it and is never
// the one to give way. One asker's pieces keep the order they came in.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "shell/asker.h"

namespace veldmark {

// Where a FairLine reads the time.
using LineTime = std::function<std::chrono::steady_clock::time_point()>;

template <class Item>
class FairLine {
 public:
  using Ticket = std::uint64_t;
  using Clock = std::chrono::steady_clock;

  struct Waiting {
    Ticket ticket;
    Asker asker;
    Item item;
  };

  // After how long what an asker held counts half as much. Long beside a
  // call's answer and a person's pause before the next, so that what the
  // player held of late shows his pauses, which a flooding connection never
  // makes; short enough that an address that stops flooding is light again
  // within seconds.
  static constexpr std::chrono::seconds half_life{2};

  // What a refused ask weighs, in seconds of holding a place, and a piece
  // that gives way in a full line, which is refused as well: an address
  // refused more than ten times a second weighs more than one that holds a
  // place all the time.
  static constexpr double refused_ask_seconds = 0.1;

  // The askers remembered in all, those whose pieces wait or run among
  // them: twice the connections the remote server serves at once, so that
  // every address of a flood is remembered with as many again of late, in
  // some 100 KiB. Once it is reached, the lighter half of those with nothing
  // in line is forgotten, which costs them nothing, since a forgotten asker
  // comes back as the lightest; so new addresses, however many, never push
  // out heavy ones, and one with a piece in line is never forgotten.
  static constexpr std::size_t remembered_askers = 1024;

  explicit FairLine(LineTime now = Clock::now) : now_(std::move(now)) {}

  // Puts a piece in line.
  Ticket join(const Asker& asker, Item item) {
    ++settled(asker).waiting;
    const Ticket ticket = next_ticket_++;
    waiting_.push_back({ticket, asker, std::move(item)});
    return ticket;
  }

  // Counts an ask that was refused a place in line.
  void refuse(const Asker& asker) { settled(asker).weight += refused_ask_seconds; }

  // The waiting piece whose turn comes next; null when none waits.
  const Waiting* next() const {
    return next([](const Asker&) { return true; });
  }

  // The same, of the pieces whose asker `may_start`.
  template <class MayStart>
  const Waiting* next(MayStart may_start) const {
    const Clock::time_point now = now_();
    const Waiting* chosen = nullptr;
    Precedence first{};
    // An asker's pieces keep their order, so only its first may start, and
    // whether it may is asked once.
    std::set<Asker> seen;
    for (const Waiting& candidate : waiting_) {
      if (!seen.insert(candidate.asker).second) continue;
      const Precedence precedence = precedence_at(candidate.asker, now);
      if ((chosen == nullptr || precedence < first) && may_start(candidate.asker)) {
        chosen = &candidate;
        first = precedence;
      }
    }
    return chosen;
  }

  // The piece `ticket` if it waits; null otherwise.
  const Waiting* find(Ticket ticket) const {
    const auto found = std::ranges::find(waiting_, ticket, &Waiting::ticket);
    return found == waiting_.end() ? nullptr : &*found;
  }

  // Takes the waiting piece `ticket` out of the line, counting it as
  // running for its asker from now on, and answers what it holds. Only a
  // waiting piece can start: any other ticket is a fault of the caller.
  Item start(Ticket ticket) {
    const auto piece = waiting_piece(ticket);
    if (piece == waiting_.end()) throw std::logic_error("a piece that does not wait in line cannot start");
    ++settled(piece->asker).running;
    return take_out(piece);
  }

  // One running piece of `asker` has ended.
  void finish(const Asker& asker) { --settled(asker).running; }

  // Takes the piece out of the line if it still waits there.
  std::optional<Item> withdraw(Ticket ticket) {
    const auto piece = waiting_piece(ticket);
    if (piece == waiting_.end()) return std::nullopt;
    return take_out(piece);
  }

  // For a piece of `arriving` that finds the line full: the newest waiting
  // piece of the asker that weighs the most, taken out of the line and
  // counted as refused, so that the bound falls on whoever weighs most on
  // it. None when `arriving` holds a piece and weighs as much itself: its
  // own piece is the one to give way. One that holds none never does, so
  // that a person's one call always finds a place, whatever a flood has
  // left in line.
  std::optional<Waiting> give_way_to(const Asker& arriving) {
    const Clock::time_point now = now_();
    Precedence most = holds_any(arriving) ? precedence_at(arriving, now) : outweighed_by_all_but_the_window;
    auto newest_of_heaviest = waiting_.end();
    for (auto candidate = waiting_.begin(); candidate != waiting_.end(); ++candidate) {
      const Precedence precedence = precedence_at(candidate->asker, now);
      if (precedence > most ||
          (newest_of_heaviest != waiting_.end() && candidate->asker == newest_of_heaviest->asker)) {
        most = precedence;
        newest_of_heaviest = candidate;
      }
    }
    if (newest_of_heaviest == waiting_.end()) return std::nullopt;
    Waiting dropped{newest_of_heaviest->ticket, newest_of_heaviest->asker, {}};
    dropped.item = take_out(newest_of_heaviest);
    refuse(dropped.asker);
    return dropped;
  }

  // Empties the line, answering what waited there.
  std::deque<Waiting> take_all_waiting() {
    for (const Waiting& piece : waiting_) --settled(piece.asker).waiting;
    return std::exchange(waiting_, {});
  }

  std::size_t waiting() const { return waiting_.size(); }

  std::size_t waiting_of(const Asker& asker) const {
    const auto found = askers_.find(asker);
    return found == askers_.end() ? 0 : found->second.waiting;
  }

 private:
  struct Asked {
    std::size_t running = 0;
    std::size_t waiting = 0;
    // Seconds of holding a place, and refused asks, each faded by the time
    // since, as they stood at `as_of`.
    double weight = 0;
    Clock::time_point as_of{};
  };
  using Askers = std::map<Asker, Asked>;
  // Lower goes first: the window, then the lightest.
  using Precedence = std::pair<bool, double>;
  static constexpr Precedence outweighed_by_all_but_the_window{false, std::numeric_limits<double>::infinity()};

  // Whether a piece of `asker` waits or runs.
  bool holds_any(const Asker& asker) const {
    const auto found = askers_.find(asker);
    return found != askers_.end() && found->second.running + found->second.waiting > 0;
  }

  Precedence precedence_at(const Asker& asker, Clock::time_point now) const {
    const auto found = askers_.find(asker);
    return {!asker.is_window(), found == askers_.end() ? 0 : weight_at(found->second, now)};
  }

  // What running pieces add over a time is their number times the faded
  // length of that time.
  static double weight_at(const Asked& asked, Clock::time_point now) {
    const double seconds = std::max(0.0, std::chrono::duration<double>(now - asked.as_of).count());
    const double half_life_seconds = std::chrono::duration<double>(half_life).count();
    const double kept = std::exp2(-seconds / half_life_seconds);
    const auto held = static_cast<double>(asked.running);
    return asked.weight * kept + held * (1 - kept) * half_life_seconds / std::numbers::ln2;
  }

  // The asker's memory, its weight brought up to now, so that what it holds
  // may change; a new asker is remembered from now on.
  Asked& settled(const Asker& asker) {
    const Clock::time_point now = now_();
    auto found = askers_.find(asker);
    if (found == askers_.end()) {
      if (askers_.size() >= remembered_askers) forget_lighter_half(now);
      found = askers_.emplace(asker, Asked{}).first;
    }
    Asked& asked = found->second;
    asked.weight = weight_at(asked, now);
    asked.as_of = now;
    return asked;
  }

  // Forgets the lighter half of the askers with nothing in line, at once,
  // so that the sort it takes is spread over as many new askers.
  void forget_lighter_half(Clock::time_point now) {
    std::vector<std::pair<double, typename Askers::iterator>> idle;
    for (auto asked = askers_.begin(); asked != askers_.end(); ++asked) {
      if (asked->second.running == 0 && asked->second.waiting == 0) {
        idle.emplace_back(weight_at(asked->second, now), asked);
      }
    }
    const auto forgotten = idle.begin() + static_cast<std::ptrdiff_t>(idle.size() / 2);
    std::ranges::nth_element(idle, forgotten, {}, &std::pair<double, typename Askers::iterator>::first);
    for (auto lighter = idle.begin(); lighter != forgotten; ++lighter) askers_.erase(lighter->second);
  }

  typename std::deque<Waiting>::iterator waiting_piece(Ticket ticket) {
    return std::ranges::find(waiting_, ticket, &Waiting::ticket);
  }

  Item take_out(typename std::deque<Waiting>::iterator piece) {
    --settled(piece->asker).waiting;
    Item item = std::move(piece->item);
    waiting_.erase(piece);
    return item;
  }

  LineTime now_;
  std::deque<Waiting> waiting_;
  Askers askers_;
  Ticket next_ticket_ = 0;
};

}  // namespace veldmark
