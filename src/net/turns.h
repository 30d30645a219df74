#pragma once

// Work that takes turns: no more than a number of pieces run at once, and
// each only while there is room for what its asker builds; the others wait
// in line, holding no thread, to start in the order that a FairLine gives
// them: by asker, not by arrival, the one served least of late first. The
// line is bounded for each asker and in all, and a piece whose asker has
// gone leaves it at once.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "shell/asker.h"
#include "shell/fair_line.h"

namespace veldmark {

// A remote client, known by its address.
Asker remote_asker(const boost::asio::ip::address& peer);

class Turns {
 public:
  struct Bounds {
    // Pieces that run at once.
    std::size_t places;
    // Pieces that wait in line for one asker, a client address.
    std::size_t waiting_per_address;
    // Pieces that wait in line, of every asker.
    std::size_t waiting_in_all;
  };

  // Names a piece of work that came in, so that its asker can withdraw it.
  using Ticket = std::uint64_t;

  // Whether there is room now for what a piece of an asker builds once it
  // starts; when there was not, the owner of that room calls `room_came`
  // once there may be.
  using HasRoom = std::function<bool(const Asker&)>;

  // The line reads the time from `now`.
  explicit Turns(Bounds bounds, LineTime now = std::chrono::steady_clock::now, HasRoom has_room = {})
      : bounds_(bounds), free_places_(bounds.places), line_(std::move(now)), has_room_(std::move(has_room)) {}
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  // Calls `start` now if a place and room are free, or else once its turn
  // comes and they are; the work it starts gives its place back with `leave`. Nothing, and both are
  // dropped, when the asker has its whole share of the line waiting, or
  // when the line is full and the asker, holding work in it already, weighs
  // on it as much as any that waits; the refusal weighs on the asker from
  // then on. Otherwise a full line makes room: the newest waiting piece of
  // the asker that weighs the most leaves it, and its `turned_away` is
  // called. Both should only hand the work on, since they may run on the
  // thread of other work.
  std::optional<Ticket> enter(const Asker& asker, std::function<void()> start, std::function<void()> turned_away);

  // Takes the work out of the line if it still waits there, dropping what
  // it holds now; work that has started is its own to end.
  void withdraw(Ticket ticket);

  // Gives a place of `asker`'s back, to the next in line if any waits and
  // there is room for it.
  void leave(const Asker& asker);

  // Starts the pieces in line whose turn has come, now that there may be
  // room for them, as many as there are places free.
  void room_came();

  // Forgets the work in line and any that comes later, so that what it
  // holds can go.
  void close();

 private:
  struct Work {
    std::function<void()> start;
    std::function<void()> turned_away;
  };

  // Whether a piece of `asker` may wait for its turn, making room in a full
  // line: `gave_way` then holds the piece that left it.
  bool make_room(const Asker& asker, std::optional<FairLine<Work>::Waiting>& gave_way);
  // Within the lock: whether a piece of `asker` may start now.
  bool may_start(const Asker& asker) const { return free_places_ > 0 && (!has_room_ || has_room_(asker)); }
  // Within the lock: takes the pieces in line whose turn has come out of it,
  // as many as may start now, answering their starts, to be called once the
  // lock is let go. A piece whose asker has no room waits, and the next
  // that has goes first; the owner of the room was told to call
  // `room_came`.
  std::vector<std::function<void()>> start_those_due();

  const Bounds bounds_;
  std::mutex mutex_;
  std::size_t free_places_;
  FairLine<Work> line_;
  const HasRoom has_room_;
  bool closed_ = false;
};

}  // namespace veldmark
