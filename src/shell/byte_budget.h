#pragma once

// A number of bytes that work running at once may hold between them, handed
// out in shares. Work that would take more than is left waits until enough
// has come back, so that reading many large files at once holds no more
// memory than reading one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

#include "shell/asker.h"
#include "shell/fair_line.h"

namespace veldmark {

class ByteBudget {
 public:
  // Bytes held from the budget, given back when it goes.
  class Share {
   public:
    Share() = default;
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share();

    std::size_t bytes() const { return bytes_; }

   private:
    friend class ByteBudget;
    Share(ByteBudget* budget, const Asker& asker, std::size_t bytes) : budget_(budget), asker_(asker), bytes_(bytes) {}
    void give_back();

    ByteBudget* budget_ = nullptr;
    Asker asker_;
    std::size_t bytes_ = 0;
  };

  // The line reads the time from `now`.
  explicit ByteBudget(std::size_t capacity, LineTime now = std::chrono::steady_clock::now)
      : capacity_(capacity), line_(std::move(now)) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  // Waits until `bytes` fit beside the shares held, then holds them for the
  // asker of this thread. A share larger than the whole budget goes ahead
  // once nothing else is held, so that no request waits forever. Requests
  // take their turns as a FairLine orders them; one whose turn has come but
  // that does not fit yet keeps its turn until it does, passed only by the
  // window's, so that a large one is not passed over for ever by small ones.
  Share reserve(std::size_t bytes);

  // Adds `bytes` to `share` at once if they fit beside every share held and
  // no request waits for its own: a share grows into room that is free,
  // never into room that another waits for. Answers whether it grew.
  bool try_grow(Share& share, std::size_t bytes);

  // How many requests wait for their share now.
  std::size_t waiting() const;

  std::size_t capacity() const { return capacity_; }

 private:
  using Line = FairLine<std::size_t>;

  bool fits(std::size_t bytes) const;
  // Names the waiting request that goes ahead once it fits. The line's
  // order drifts with the clock, so it is read here, once for each change
  // of the line, and never by the waiters themselves: two of them reading
  // it a moment apart could each find the other first, and both sleep
  // while the budget is free.
  void hand_over_turn();
  void give_back(const Asker& asker, std::size_t bytes);

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t held_ = 0;
  Line line_;
  // The request whose turn it is.
  std::optional<Line::Ticket> turn_;
  // The request other than the window's whose turn came, which keeps it
  // until it fits.
  std::optional<Line::Ticket> kept_turn_;
};

}  // namespace veldmark
