/*
 * Counts the bytes held for a set of connections against one total, and decides who must wait and
 * who is closed when they pass it. A place joins on construction, forwards its reports by id, and
 * leaves on destruction. Reports that alter holdings adjust the running counts under one mutex,
 * then settle the consequences in the same locked step: stalled holders are dropped first, then
 * waiting work is released. Settling only gathers the callbacks; they run once the mutex is let
 * go, since they may come back into this object.
 */
#include "net/held_memory.h"

#include <utility>

namespace veldmark {

// `give_back` must be callable, as it is called without a test, even on the way out of a
// destructor; `room_for_replies` may be empty and is tested before use.
HeldMemory::HeldMemory(std::size_t total, std::function<void()> give_back, std::function<void()> room_for_replies,
                       Now now)
    : total_(total),
      give_back_(std::move(give_back)),
      room_for_replies_(std::move(room_for_replies)),
      now_(std::move(now)) {}

// `memory` must not be null. `memory_` is declared before `id_`, so it is already set when `id_`
// is initialised through it.
HeldMemory::Place::Place(std::shared_ptr<HeldMemory> memory, const Asker& asker, std::size_t socket_bytes,
                         std::function<void()> drop)
    : memory_(std::move(memory)), id_(memory_->join(asker, socket_bytes, std::move(drop))) {}

// The move leaves `other.memory_` null, so the destructor of `other` does not leave a second time
// for the same id.
HeldMemory::Place::Place(Place&& other) noexcept
    : memory_(std::move(other.memory_)), id_(std::exchange(other.id_, 0)) {}

HeldMemory::Place& HeldMemory::Place::operator=(Place&& other) noexcept {
  if (this == &other) return *this;
  // The connection held so far leaves before its id is overwritten; afterwards nothing could name
  // its entry.
  if (memory_) memory_->leave(id_);
  memory_ = std::move(other.memory_);
  id_ = std::exchange(other.id_, 0);
  return *this;
}

HeldMemory::Place::~Place() {
  if (memory_) memory_->leave(id_);
}

void HeldMemory::Place::hold_body(std::size_t bytes) {
  if (memory_) memory_->hold_body(id_, bytes);
}

void HeldMemory::Place::hold_call(std::size_t bytes) {
  if (memory_) memory_->hold_call(id_, bytes);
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

// A place without a memory is never told to wait, and `once_room` is then discarded uncalled.
bool HeldMemory::Place::may_take_more(std::function<void()> once_room) {
  return !memory_ || memory_->may_take_more(id_, std::move(once_room));
}

void HeldMemory::Place::stop_waiting() {
  if (memory_) memory_->stop_waiting(id_);
}

bool HeldMemory::Place::stalled() const { return memory_ && memory_->stalled(id_); }

std::size_t HeldMemory::held() const {
  const std::lock_guard hold(mutex_);
  return held_;
}

bool HeldMemory::room_for_replies() {
  const std::lock_guard hold(mutex_);
  if (replies_held_ <= total_) return true;
  // One flag serves however many calls were refused. It is set under the same lock as the test, so
  // a release in between cannot be missed.
  replies_wait_ = true;
  return false;
}

void HeldMemory::close_stalled() {
  std::vector<std::function<void()>> calls;
  {
    const std::lock_guard hold(mutex_);
    // No count has changed, but the clock has moved on: a holder that was inside the progress
    // window at the last settling may be past it now.
    calls = settle();
  }
  for (const auto& call : calls) call();
}

// Ids start at 1, so the 0 of an empty place names no holder. Joining adds nothing to `held_`: the
// socket's bytes count only while a reply is held.
std::uint64_t HeldMemory::join(const Asker& asker, std::size_t socket_bytes, std::function<void()> drop) {
  const std::lock_guard hold(mutex_);
  const std::uint64_t id = next_id_++;
  holders_[id] = {.asker = asker,
                  .socket = socket_bytes,
                  .body = 0,
                  .call = 0,
                  .has_call = false,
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
    // A dropped holder was taken out of the counts when it was marked; only its entry is left to
    // erase.
    if (!holder.dropped) forget_holdings(holder);
    if (holder.once_room) --waiting_for_room_;
    holders_.erase(found);
    calls = settle();
  }
  for (const auto& call : calls) call();
  if (freed) give_back_();
}

void HeldMemory::hold_body(std::uint64_t id, std::size_t bytes) {
  change(id, [&](Holder& holder) {
    held_ = held_ - holder.body + bytes;
    holder.body = bytes;
  });
}

void HeldMemory::hold_call(std::uint64_t id, std::size_t bytes) {
  change(id, [&](Holder& holder) {
    // Takes the body out of the counts too, so a request is not counted both as body and as call.
    forget_request(holder);
    holder.call = bytes;
    holder.has_call = true;
    held_ += bytes;
    calls_held_ += bytes;
  });
}

void HeldMemory::release_request(std::uint64_t id) {
  bool freed = false;
  change(id, [&](Holder& holder) {
    // Read before the request is forgotten, which sets both to zero.
    freed = holder.body + holder.call > 0;
    // Its client waited for the server until now.
    if (holder.has_call) holder.progress = now_();
    forget_request(holder);
  });
  if (freed) give_back_();
}

// A shared text is counted by its first holder, the socket by each. Two connections with sockets
// of 10 that share a reply of 100 bring `held_` to 120, not 220.
void HeldMemory::hold_reply(std::uint64_t id, const SharedText& reply) {
  change(id, [&](Holder& holder) {
    forget_reply(holder);
    if (reply.copy() == nullptr) return;
    holder.reply = reply;
    if (reply_holders_[reply.copy()]++ == 0) {
      held_ += reply.size();
      replies_held_ += reply.size();
    }
    held_ += holder.socket;
    replies_held_ += holder.socket;
    sockets_held_ += holder.socket;
    holder.progress = now_();
  });
}

void HeldMemory::release_reply(std::uint64_t id) {
  bool freed = false;
  change(id, [&](Holder& holder) {
    // Must come before the reply is forgotten. It is 0 for a reply others still hold, if no
    // request is held, so the memory is given back when the last of them releases it.
    freed = own_bytes(holder) > 0;
    forget_reply(holder);
  });
  if (freed) give_back_();
}

void HeldMemory::progressed(std::uint64_t id) {
  const std::lock_guard hold(mutex_);
  if (Holder* holder = holding(id)) holder->progress = now_();
}

bool HeldMemory::may_take_more(std::uint64_t id, std::function<void()> once_room) {
  const std::lock_guard hold(mutex_);
  Holder* holder = holding(id);
  if (holder == nullptr || room_for_requests()) return true;
  const auto by_address = held_by_address();
  // With a total of 900 and three connected addresses, one that holds up to 300 goes on even while
  // the total is passed.
  if (by_address.at(holder->asker) <= total_ / by_address.size()) return true;
  // Asking again while already waiting replaces the callback but is not counted twice;
  // `waiting_for_room_` is the number of holders with `once_room` set.
  if (!holder->once_room) ++waiting_for_room_;
  holder->once_room = std::move(once_room);
  return false;
}

void HeldMemory::stop_waiting(std::uint64_t id) {
  std::function<void()> dropped;
  {
    const std::lock_guard hold(mutex_);
    const auto found = holders_.find(id);
    if (found == holders_.end() || !found->second.once_room) return;
    // Moved out so that the callback is destroyed after the lock is let go: what it captured may
    // call back into this object as it goes, and the mutex is not recursive.
    dropped = std::exchange(found->second.once_room, {});
    --waiting_for_room_;
  }
}

bool HeldMemory::stalled(std::uint64_t id) const {
  const std::lock_guard hold(mutex_);
  const Holder* holder = holding(id);
  return holder != nullptr && has_stalled(*holder, now_() - progress_window);
}

// `change` runs under the lock, so it must touch only the counts and the holder, and must not call
// the public methods.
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
  return const_cast<Holder*>(std::as_const(*this).holding(id));
}

const HeldMemory::Holder* HeldMemory::holding(std::uint64_t id) const {
  const auto found = holders_.find(id);
  if (found == holders_.end() || found->second.dropped) return nullptr;
  return &found->second;
}

// The division rounds down: a reply of 100 among three gives 33 each, so shares may add up to
// slightly less than `held_`.
std::size_t HeldMemory::share_of(const Holder& holder) const {
  const std::size_t request = holder.body + holder.call;
  const void* copy = holder.reply.copy();
  if (copy == nullptr) return request;
  return request + holder.reply.size() / reply_holders_.at(copy) + holder.socket;
}

std::size_t HeldMemory::own_bytes(const Holder& holder) const {
  const std::size_t request = holder.body + holder.call;
  const void* copy = holder.reply.copy();
  if (copy == nullptr || reply_holders_.at(copy) > 1) return request;
  return request + holder.reply.size();
}

// A connection that holds nothing still enters its address with 0, so idle addresses also make the
// equal part smaller.
std::map<Asker, std::size_t> HeldMemory::held_by_address() const {
  std::map<Asker, std::size_t> held;
  for (const auto& [id, holder] : holders_) {
    if (!holder.dropped) held[holder.asker] += share_of(holder);
  }
  return held;
}

// With a total of 100, three bodies of 40 may all go on, though they hold 120; once one becomes a
// call, the others are held to the total until it is answered.
bool HeldMemory::room_for_requests() const { return held_ <= total_ || (replies_held_ == 0 && calls_held_ == 0); }

bool HeldMemory::waits_for_server(const Holder& holder) const { return holder.has_call || holder.once_room; }

bool HeldMemory::has_stalled(const Holder& holder, Clock::time_point stalled_since) const {
  return !waits_for_server(holder) && holder.progress <= stalled_since;
}

void HeldMemory::forget_reply(Holder& holder) {
  const void* copy = holder.reply.copy();
  if (copy == nullptr) return;
  const auto holders = reply_holders_.find(copy);
  // The text's bytes leave the counts with its last holder, the socket's with each.
  if (--holders->second == 0) {
    reply_holders_.erase(holders);
    held_ -= holder.reply.size();
    replies_held_ -= holder.reply.size();
  }
  held_ -= holder.socket;
  replies_held_ -= holder.socket;
  sockets_held_ -= holder.socket;
  holder.reply.clear();
}

void HeldMemory::forget_request(Holder& holder) {
  held_ -= holder.body + holder.call;
  calls_held_ -= holder.call;
  holder.body = 0;
  holder.call = 0;
  holder.has_call = false;
}

void HeldMemory::forget_holdings(Holder& holder) {
  forget_request(holder);
  forget_reply(holder);
}

std::vector<std::function<void()>> HeldMemory::settle() {
  std::vector<std::function<void()>> calls;
  const Clock::time_point now = now_();
  const Clock::time_point stalled_since = now - progress_window;
  while (held_ > total_) {
    const auto by_address = held_by_address();
    // Never a division by zero: `held_` above the total means some holder not yet dropped still
    // holds bytes. Both figures are taken anew each round, as a drop changes them. With a total of
    // 900, if one address holds 400 and 300 and another 300, the part is 450; only the first is
    // over it, and dropping its stalled 400 leaves 600.
    const std::size_t part = total_ / by_address.size();
    // Of holders that hold as much, the one stalled longest, then the oldest.
    Holder* heaviest = nullptr;
    std::size_t heaviest_share = 0;
    for (auto& [id, holder] : holders_) {
      if (holder.dropped || !has_stalled(holder, stalled_since) || by_address.at(holder.asker) <= part) continue;
      const std::size_t share = share_of(holder);
      // Closing one that holds nothing gives no room.
      if (share == 0) continue;
      // The comparisons are strict and ids ascend, so on a full tie the earlier connection stays
      // chosen.
      if (heaviest == nullptr || share > heaviest_share ||
          (share == heaviest_share && holder.progress < heaviest->progress)) {
        heaviest = &holder;
        heaviest_share = share;
      }
    }
    // Nobody may be closed, so `held_` stays above the total until a later settling.
    if (heaviest == nullptr) break;
    // The entry stays until its place leaves, but `holding` no longer finds it, so late reports
    // from that connection change nothing.
    heaviest->dropped = true;
    forget_holdings(*heaviest);
    calls.push_back(std::move(heaviest->drop));
  }
  in_use_.hold(held_ - sockets_held_);
  // All who wait are released together and no room is set aside for them, so a holder that takes
  // in more should ask again.
  if (waiting_for_room_ > 0 && room_for_requests()) {
    waiting_for_room_ = 0;
    for (auto& [id, holder] : holders_) {
      if (!holder.once_room) continue;
      // Its client waited for the server until now.
      holder.progress = now;
      // A connection closed meanwhile reads no more.
      if (!holder.dropped) calls.push_back(std::move(holder.once_room));
      // A moved-from function is in an unspecified state, and `once_room` is tested later to tell
      // who waits.
      holder.once_room = {};
    }
  }
  if (replies_wait_ && replies_held_ <= total_) {
    replies_wait_ = false;
    // Copied, not moved, because it is needed again the next time replies pass the total.
    if (room_for_replies_) calls.push_back(room_for_replies_);
  }
  return calls;
}

}  // namespace veldmark
