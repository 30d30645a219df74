#pragma once

// Work that takes turns: no more than a number of pieces run at once, and
// the others wait in line, in the order they came, holding no thread. The
// line is bounded for each of those who ask and in all, and a piece whose
// asker has gone leaves it at once.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include <boost/asio/ip/address.hpp>

namespace veldmark {

class Turns {
 public:
  struct Bounds {
    // Pieces that run at once.
    std::size_t places;
    // Pieces that wait in line for one address.
    std::size_t waiting_per_address;
    // Pieces that wait in line, of every address.
    std::size_t waiting_in_all;
  };

  // Names a piece of work that came in, so that its asker can withdraw it.
  using Ticket = std::uint64_t;

  explicit Turns(Bounds bounds) : bounds_(bounds), free_places_(bounds.places) {}
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  // Calls `start` now if a place is free, or else once one comes back; the
  // work it starts gives its place back with `leave`. `start` should only
  // hand the work on, since it may run on the thread of the work that left.
  // Nothing, and `start` is dropped, when the line is full for `asker` or
  // in all.
  std::optional<Ticket> enter(const boost::asio::ip::address& asker, std::function<void()> start);

  // Takes the work out of the line if it still waits there, dropping what
  // it holds now; work that has started is its own to end.
  void withdraw(Ticket ticket);

  // Gives a place back, to the next in line if any waits.
  void leave();

  // Forgets the work in line and any that comes later, so that what it
  // holds can go.
  void close();

 private:
  struct Waiting {
    Ticket ticket;
    boost::asio::ip::address asker;
    std::function<void()> start;
  };

  bool line_full_for(const boost::asio::ip::address& asker) const;

  const Bounds bounds_;
  std::mutex mutex_;
  std::size_t free_places_;
  std::deque<Waiting> waiting_;
  Ticket next_ticket_ = 0;
  bool closed_ = false;
};

}  // namespace veldmark
