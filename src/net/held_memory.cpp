#include "net/held_memory.h"

#include <utility>

namespace veldmark {

HeldMemory::HeldMemory(std::size_t total, std::function<void()> give_back, Now now)
    : total_(total), give_back_(std::move(give_back)), now_(std::move(now)) {}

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

void HeldMemory::Place::hold_body(std::size_t bytes) {
  if (memory_) memory_->hold_request(id_, bytes, false);
}

void HeldMemory::Place::hold_call(std::size_t bytes) {
  if (memory_) memory_->hold_request(id_, bytes, true);
}

void HeldMemory::Place::release_request() {
  if (memory_) memory_->release_request(id_);
}

void HeldMemory::Place::hold_reply(const SharedText& reply) {
  if (memory_) memory_->hold_reply(id_, reply);
}

void HeldMemory::Place::release_reply() {
  if (memory_) memory_->release_reply(id_);
}

void HeldMemory::Place::progressed() {
  if (memory_) memory_->progressed(id_);
}

bool HeldMemory::Place::may_take_more(std::function<void()> once_room) {
  return !memory_ || memory_->may_take_more(id_, std::move(once_room));
}

std::size_t HeldMemory::held() const {
  const std::lock_guard hold(mutex_);
  return held_;
}

void HeldMemory::close_stalled() {
  std::vector<std::function<void()>> calls;
  {
    const std::lock_guard hold(mutex_);
    calls = settle();
  }
  for (const auto& call : calls) call();
}

std::uint64_t HeldMemory::join(std::size_t socket_bytes, std::function<void()> drop) {
  const std::lock_guard hold(mutex_);
  const std::uint64_t id = next_id_++;
  holders_[id] = {.socket = socket_bytes,
                  .request = 0,
                  .reply = {},
                  .progress = now_(),
                  .drop = std::move(drop),
                  .once_room = {},
                  .dropped = false};
  return id;
}

void HeldMemory::leave(std::uint64_t id) {
  bool freed = false;
  std::vector<std::function<void()>> calls;
  {
    const std::lock_guard hold(mutex_);
    const auto found = holders_.find(id);
    if (found == holders_.end()) return;
    Holder& holder = found->second;
    // What a closed connection held was let go only now, with the connection.
    freed = holder.dropped || own_bytes(holder) > 0;
    if (!holder.dropped) forget_holdings(holder);
    holders_.erase(found);
    calls = settle();
  }
  for (const auto& call : calls) call();
  if (freed) give_back_();
}

void HeldMemory::hold_request(std::uint64_t id, std::size_t bytes, bool stalls) {
  change(id, [&](Holder& holder) {
    held_ = held_ - holder.request + bytes;
    holder.request = bytes;
    if (stalls) holder.progress = Clock::time_point::min();
  });
}

void HeldMemory::release_request(std::uint64_t id) {
  bool freed = false;
  change(id, [&](Holder& holder) {
    freed = holder.request > 0;
    held_ -= holder.request;
    holder.request = 0;
  });
  if (freed) give_back_();
}

void HeldMemory::hold_reply(std::uint64_t id, const SharedText& reply) {
  change(id, [&](Holder& holder) {
    forget_reply(holder);
    if (reply.copy() == nullptr) return;
    holder.reply = reply;
    if (reply_holders_[reply.copy()]++ == 0) held_ += reply.size();
    held_ += holder.socket;
    sockets_held_ += holder.socket;
    holder.progress = now_();
  });
}

void HeldMemory::release_reply(std::uint64_t id) {
  change(id, [&](Holder& holder) { forget_reply(holder); });
}

void HeldMemory::progressed(std::uint64_t id) {
  const std::lock_guard hold(mutex_);
  if (Holder* holder = holding(id)) holder->progress = now_();
}

bool HeldMemory::may_take_more(std::uint64_t id, std::function<void()> once_room) {
  const std::lock_guard hold(mutex_);
  Holder* holder = holding(id);
  if (holder == nullptr || held_ <= total_ || share_of(*holder) <= equal_part()) return true;
  holder->once_room = std::move(once_room);
  ++waiting_for_room_;
  return false;
}

template <class Change>
void HeldMemory::change(std::uint64_t id, Change&& change) {
  std::vector<std::function<void()>> calls;
  {
    const std::lock_guard hold(mutex_);
    Holder* holder = holding(id);
    if (holder == nullptr) return;
    change(*holder);
    calls = settle();
  }
  for (const auto& call : calls) call();
}

HeldMemory::Holder* HeldMemory::holding(std::uint64_t id) {
  const auto found = holders_.find(id);
  if (found == holders_.end() || found->second.dropped) return nullptr;
  return &found->second;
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

std::size_t HeldMemory::equal_part() const { return holders_.empty() ? total_ : total_ / holders_.size(); }

void HeldMemory::forget_reply(Holder& holder) {
  const void* copy = holder.reply.copy();
  if (copy == nullptr) return;
  const auto holders = reply_holders_.find(copy);
  if (--holders->second == 0) {
    reply_holders_.erase(holders);
    held_ -= holder.reply.size();
  }
  held_ -= holder.socket;
  sockets_held_ -= holder.socket;
  holder.reply.clear();
}

void HeldMemory::forget_holdings(Holder& holder) {
  held_ -= holder.request;
  holder.request = 0;
  forget_reply(holder);
}

std::vector<std::function<void()>> HeldMemory::settle() {
  std::vector<std::function<void()>> calls;
  const Clock::time_point stalled_since = now_() - progress_window;
  const std::size_t part = equal_part();
  while (held_ > total_) {
    // Of holders that hold as much, the one stalled longest, then the oldest.
    Holder* heaviest = nullptr;
    std::size_t heaviest_share = 0;
    for (auto& [id, holder] : holders_) {
      if (holder.dropped || holder.progress > stalled_since) continue;
      const std::size_t share = share_of(holder);
      if (share <= part) continue;
      if (heaviest == nullptr || share > heaviest_share ||
          (share == heaviest_share && holder.progress < heaviest->progress)) {
        heaviest = &holder;
        heaviest_share = share;
      }
    }
    if (heaviest == nullptr) break;
    heaviest->dropped = true;
    forget_holdings(*heaviest);
    calls.push_back(std::move(heaviest->drop));
  }
  in_use_.hold(held_ - sockets_held_);
  if (held_ > total_ || waiting_for_room_ == 0) return calls;
  waiting_for_room_ = 0;
  for (auto& [id, holder] : holders_) {
    // A connection closed meanwhile reads no more.
    if (holder.once_room && !holder.dropped) calls.push_back(std::move(holder.once_room));
    holder.once_room = {};
  }
  return calls;
}

}  // namespace veldmark
