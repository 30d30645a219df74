#pragma once

// A number of bytes that work running at once may hold between them, handed
// out in shares. Work that would take more than is left waits until enough
// has come back, so that reading many large files at once holds no more
// memory than reading one.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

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
    Share(ByteBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
    void give_back();

    ByteBudget* budget_ = nullptr;
    std::size_t bytes_ = 0;
  };

  explicit ByteBudget(std::size_t capacity) : capacity_(capacity) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  // Waits until `bytes` fit beside the shares held, then holds them. A share
  // larger than the whole budget goes ahead once nothing else is held, so
  // that no request waits forever. Requests go ahead in the order they came,
  // so that a large one is not passed over for ever by small ones.
  Share reserve(std::size_t bytes);

  // How many requests wait for their share now.
  std::size_t waiting() const;

 private:
  void give_back(std::size_t bytes);

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t held_ = 0;
  // The turns of the requests: the next one to hand out, and the one whose
  // request goes ahead next.
  std::uint64_t next_turn_ = 0;
  std::uint64_t serving_turn_ = 0;
};

}  // namespace veldmark
