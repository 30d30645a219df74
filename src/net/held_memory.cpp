#include "net/held_memory.h"

#include <utility>

namespace veldmark {

HeldMemory::HeldMemory(std::size_t total, std::function<void()> give_back)
    : total_(total), give_back_(std::move(give_back)) {}

HeldMemory::Place::Place(std::shared_ptr<HeldMemory> memory, std::size_t socket_bytes, std::function<void()> drop)
    : memory_(std::move(memory)), id_(memory_->join(socket_bytes, std::move(drop))) {}

HeldMemory::Place::Place(Place&& other) noexcept
    : memory_(std::move(other.memory_)), id_(std::exchange(other.id_, 0)) {}

HeldMemory::Place& HeldMemory::Place::operator=(Place&& other) noexcept {
  if (this == &other) return *this;
  if (memory_) memory_->leave(id_);
  memory_ = std::move(other.memory_);
  id_ = std::exchange(other.id_, 0);
  return *this;
}

HeldMemory::Place::~Place() {
  if (memory_) memory_->leave(id_);
}

void HeldMemory::Place::hold_request(std::size_t bytes) {
  if (memory_) memory_->hold_request(id_, bytes);
}

void HeldMemory::Place::hold_reply(const SharedText& reply) {
  if (memory_) memory_->hold_reply(id_, reply);
}

void HeldMemory::Place::release_reply() {
  if (memory_) memory_->release_reply(id_);
}

std::size_t HeldMemory::held() const {
  const std::lock_guard hold(mutex_);
  return held_;
}

namespace {

void run_all(const std::vector<std::function<void()>>& drops) {
  for (const auto& drop : drops) drop();
}

}  // namespace

std::uint64_t HeldMemory::join(std::size_t socket_bytes, std::function<void()> drop) {
  const std::lock_guard hold(mutex_);
  const std::uint64_t id = next_id_++;
  holders_[id] = {.socket = socket_bytes, .request = 0, .reply = {}, .since = 0, .drop = std::move(drop), .dropped = false};
  return id;
}

void HeldMemory::leave(std::uint64_t id) {
  bool give_back = false;
  {
    const std::lock_guard hold(mutex_);
    const auto found = holders_.find(id);
    if (found == holders_.end()) return;
    Holder& holder = found->second;
    if (!holder.dropped) {
      freed_since_given_back_ += own_bytes(holder);
      forget_holdings(holder);
    }
    holders_.erase(found);
    if (freed_since_given_back_ >= freed_before_giving_back && held_ <= total_ / 2) {
      freed_since_given_back_ = 0;
      give_back = true;
    }
  }
  if (give_back) give_back_();
}

void HeldMemory::hold_request(std::uint64_t id, std::size_t bytes) {
  std::vector<std::function<void()>> drops;
  {
    const std::lock_guard hold(mutex_);
    const auto found = holders_.find(id);
    if (found == holders_.end() || found->second.dropped) return;
    Holder& holder = found->second;
    const bool grows = bytes > holder.request;
    held_ = held_ - holder.request + bytes;
    holder.request = bytes;
    if (!grows) return;
    holder.since = next_since_++;
    drops = make_room(id);
  }
  run_all(drops);
}

void HeldMemory::hold_reply(std::uint64_t id, const SharedText& reply) {
  std::vector<std::function<void()>> drops;
  {
    const std::lock_guard hold(mutex_);
    const auto found = holders_.find(id);
    if (found == holders_.end() || found->second.dropped || reply.copy() == nullptr) return;
    Holder& holder = found->second;
    forget_reply(holder);
    holder.reply = reply;
    if (reply_holders_[reply.copy()]++ == 0) held_ += reply.size();
    held_ += holder.socket;
    holder.since = next_since_++;
    drops = make_room(id);
  }
  run_all(drops);
}

void HeldMemory::release_reply(std::uint64_t id) {
  const std::lock_guard hold(mutex_);
  const auto found = holders_.find(id);
  if (found == holders_.end() || found->second.dropped) return;
  forget_reply(found->second);
}

std::size_t HeldMemory::share_of(const Holder& holder) const {
  const void* copy = holder.reply.copy();
  if (copy == nullptr) return holder.request;
  return holder.request + holder.reply.size() / reply_holders_.at(copy) + holder.socket;
}

std::size_t HeldMemory::own_bytes(const Holder& holder) const {
  const void* copy = holder.reply.copy();
  if (copy == nullptr || reply_holders_.at(copy) > 1) return holder.request;
  return holder.request + holder.reply.size();
}

void HeldMemory::forget_reply(Holder& holder) {
  const void* copy = holder.reply.copy();
  if (copy == nullptr) return;
  const auto holders = reply_holders_.find(copy);
  if (--holders->second == 0) {
    reply_holders_.erase(holders);
    held_ -= holder.reply.size();
  }
  held_ -= holder.socket;
  holder.reply.clear();
}

void HeldMemory::forget_holdings(Holder& holder) {
  held_ -= holder.request;
  holder.request = 0;
  forget_reply(holder);
}

std::vector<std::function<void()>> HeldMemory::make_room(std::uint64_t keeper) {
  std::vector<std::function<void()>> drops;
  while (held_ > total_) {
    Holder* heaviest = nullptr;
    std::size_t heaviest_rank = 0;
    for (auto& [id, holder] : holders_) {
      if (id == keeper || holder.dropped) continue;
      const std::size_t share = share_of(holder);
      if (share == 0) continue;
      const std::size_t rank = share / alike_bytes;
      if (heaviest == nullptr || rank > heaviest_rank || (rank == heaviest_rank && holder.since < heaviest->since)) {
        heaviest = &holder;
        heaviest_rank = rank;
      }
    }
    // No other holds anything that goes with it: the one that grew past
    // the total goes itself.
    if (heaviest == nullptr) {
      Holder& grown = holders_.at(keeper);
      if (grown.dropped || share_of(grown) == 0) break;
      heaviest = &grown;
    }
    freed_since_given_back_ += own_bytes(*heaviest);
    heaviest->dropped = true;
    forget_holdings(*heaviest);
    drops.push_back(std::move(heaviest->drop));
  }
  return drops;
}

}  // namespace veldmark
