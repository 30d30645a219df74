#pragma once

// The order in which pieces of work that wait for shared capacity take their
// turns, and which one gives way when the line is full. It keeps no lock of
// its own: its owner guards it and does the waiting.
//
// Turns go by asker, not by arrival. The window's work goes first. Among the
// others, the asker that runs the fewest pieces now goes next, and of those
// that run as many, the one whose last turn is longest past, so askers that
// keep the capacity busy take turns with each other while one that asks now
// and then goes ahead of them. One asker's pieces keep the order they came in.
// An asker that runs and waits for nothing is forgotten, so that what the
// line keeps follows what it holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "shell/asker.h"

namespace veldmark {

template <class Item>
class FairLine {
 public:
  using Ticket = std::uint64_t;

  struct Waiting {
    Ticket ticket;
    Asker asker;
    Item item;
  };

  // Puts a piece in line.
  Ticket join(const Asker& asker, Item item) {
    const Ticket ticket = next_ticket_++;
    waiting_.push_back({ticket, asker, std::move(item)});
    ++held_[asker].waiting;
    return ticket;
  }

  // The waiting piece whose turn comes next; null when none waits.
  const Waiting* next() const {
    const Waiting* chosen = nullptr;
    for (const Waiting& candidate : waiting_) {
      if (chosen == nullptr || precedence(candidate.asker) < precedence(chosen->asker)) chosen = &candidate;
    }
    return chosen;
  }

  // The piece `ticket` if it waits; null otherwise.
  const Waiting* find(Ticket ticket) const {
    const auto found = std::ranges::find(waiting_, ticket, &Waiting::ticket);
    return found == waiting_.end() ? nullptr : &*found;
  }

  // Takes the waiting piece `ticket` out of the line, counting it as
  // running for its asker from now on, and answers what it holds.
  Item start(Ticket ticket) {
    const auto found = std::ranges::find(waiting_, ticket, &Waiting::ticket);
    Item item = std::move(found->item);
    const Asker asker = found->asker;
    waiting_.erase(found);
    --held_[asker].waiting;
    start_unqueued(asker);
    return item;
  }

  // Counts a piece that never had to wait as running for `asker`.
  void start_unqueued(const Asker& asker) {
    Held& held = held_[asker];
    ++held.running;
    held.last_turn = ++turns_given_;
  }

  // One running piece of `asker` has ended.
  void finish(const Asker& asker) {
    --held_[asker].running;
    forget_if_idle(asker);
  }

  // Takes the piece out of the line if it still waits there.
  std::optional<Item> withdraw(Ticket ticket) {
    const auto found = std::ranges::find(waiting_, ticket, &Waiting::ticket);
    if (found == waiting_.end()) return std::nullopt;
    return take_out(found);
  }

  // For a piece of `arriving` that finds the line full: the newest waiting
  // piece of the asker that holds the most, running and waiting, taken out
  // of the line, so that the bound falls on whoever holds most of it. None
  // when `arriving` holds as much itself: its own piece is the one to give way.
  std::optional<Waiting> give_way_to(const Asker& arriving) {
    const auto held_by = [&](const Asker& asker) {
      const auto found = held_.find(asker);
      return found == held_.end() ? std::size_t{0} : found->second.running + found->second.waiting;
    };
    auto newest_of_heaviest = waiting_.end();
    std::size_t most = held_by(arriving);
    for (auto candidate = waiting_.begin(); candidate != waiting_.end(); ++candidate) {
      const std::size_t held = held_by(candidate->asker);
      if (held > most || (newest_of_heaviest != waiting_.end() && candidate->asker == newest_of_heaviest->asker)) {
        most = held;
        newest_of_heaviest = candidate;
      }
    }
    if (newest_of_heaviest == waiting_.end()) return std::nullopt;
    Waiting dropped{newest_of_heaviest->ticket, newest_of_heaviest->asker, {}};
    dropped.item = take_out(newest_of_heaviest);
    return dropped;
  }

  // Empties the line, answering what waited there.
  std::deque<Waiting> take_all_waiting() {
    for (const Waiting& piece : waiting_) {
      --held_[piece.asker].waiting;
      forget_if_idle(piece.asker);
    }
    return std::exchange(waiting_, {});
  }

  std::size_t waiting() const { return waiting_.size(); }

  std::size_t waiting_of(const Asker& asker) const {
    const auto found = held_.find(asker);
    return found == held_.end() ? 0 : found->second.waiting;
  }

 private:
  struct Held {
    std::size_t running = 0;
    std::size_t waiting = 0;
    // When its last piece started, counted in turns; 0 for never.
    std::uint64_t last_turn = 0;
  };

  // Lower goes first.
  std::tuple<bool, std::size_t, std::uint64_t> precedence(const Asker& asker) const {
    const Held& held = held_.at(asker);
    return {!asker.is_window(), held.running, held.last_turn};
  }

  Item take_out(typename std::deque<Waiting>::iterator piece) {
    Item item = std::move(piece->item);
    const Asker asker = piece->asker;
    waiting_.erase(piece);
    --held_[asker].waiting;
    forget_if_idle(asker);
    return item;
  }

  void forget_if_idle(const Asker& asker) {
    const auto found = held_.find(asker);
    if (found != held_.end() && found->second.running == 0 && found->second.waiting == 0) held_.erase(found);
  }

  std::deque<Waiting> waiting_;
  std::map<Asker, Held> held_;
  Ticket next_ticket_ = 0;
  std::uint64_t turns_given_ = 0;
};

}  // namespace veldmark
