#pragma once

// What the connections of one server hold for their clients, counted
// against one total: the request each is reading or has waiting for its
// turn, the reply it has not yet handed on, and beside such a reply what the system keeps of its socket,
// its buffers full of the reply and of requests sent behind. A client that
// never reads its replies would otherwise have the server keep them for it
// without end. Past the total, the connection that holds the most for a
// client that does not take it is dropped, as Redis drops a client over its
// output buffer limit, so the server stops growing and the bound falls on
// the heaviest client, never on one that reads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "net/shared_text_body.h"

namespace veldmark {

class HeldMemory {
 public:
  // Holdings within this of each other count as alike, and of those the
  // oldest goes first: a socket's send buffer holds as much, so a reply
  // that large is no sign of a client that does not read, and a reader's
  // reply, a few bytes longer than one a flood left unread, is not dropped
  // in its place.
  static constexpr std::size_t alike_bytes = 64 * 1024;

  // Once connections that left or were dropped have freed this much, the
  // allocator hands free memory back to the system; an ordinary reply,
  // freed once read, is not worth the faults of mapping its pages again.
  // Not while the connections still hold more than half the total, though:
  // then clients keep the server full, what one frees the next takes at
  // once, and giving it back would only have it faulted in again.
  static constexpr std::size_t freed_before_giving_back = std::size_t{16} << 20;

  // `give_back` hands the allocator's free memory back to the system.
  explicit HeldMemory(std::size_t total, std::function<void()> give_back);
  HeldMemory(const HeldMemory&) = delete;
  HeldMemory& operator=(const HeldMemory&) = delete;

  // One connection's share of the total, from its start until it is
  // destroyed; whoever owns it frees what it holds before it.
  class Place {
   public:
    Place() = default;
    // `socket_bytes` is what the system may keep of the connection's socket
    // while a reply waits; `drop` closes the connection at once, on any thread.
    Place(std::shared_ptr<HeldMemory> memory, std::size_t socket_bytes, std::function<void()> drop);
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place();

    // The bytes the request being read takes, in place of the last count.
    void hold_request(std::size_t bytes);
    // The reply being sent, and the socket's buffers beside it, until
    // `release_reply`; a reply that other connections share counts once in
    // the total.
    void hold_reply(const SharedText& reply);
    void release_reply();

   private:
    std::shared_ptr<HeldMemory> memory_;
    std::uint64_t id_ = 0;
  };

  // The bytes counted now, of every connection not dropped.
  std::size_t held() const;

 private:
  struct Holder {
    std::size_t socket = 0;
    std::size_t request = 0;
    SharedText reply;
    // When its request or reply began to be held, to tell the oldest.
    std::uint64_t since = 0;
    std::function<void()> drop;
    bool dropped = false;
  };

  std::uint64_t join(std::size_t socket_bytes, std::function<void()> drop);
  void leave(std::uint64_t id);
  void hold_request(std::uint64_t id, std::size_t bytes);
  void hold_reply(std::uint64_t id, const SharedText& reply);
  void release_reply(std::uint64_t id);

  // Within the lock: what `holder` holds, its reply split among those that
  // share it, and its socket beside it.
  std::size_t share_of(const Holder& holder) const;
  // Within the lock: what `holder` alone holds of the program's memory,
  // which goes with it.
  std::size_t own_bytes(const Holder& holder) const;
  // Within the lock: stop counting the reply with its socket, or all that
  // `holder` holds.
  void forget_reply(Holder& holder);
  void forget_holdings(Holder& holder);
  // Within the lock: drops the heaviest holders but `keeper` until the
  // total is met; answers their drops, to be called once the lock is let go.
  std::vector<std::function<void()>> make_room(std::uint64_t keeper);

  const std::size_t total_;
  const std::function<void()> give_back_;
  mutable std::mutex mutex_;
  std::unordered_map<std::uint64_t, Holder> holders_;
  // How many holders hold each reply text that is held.
  std::unordered_map<const void*, std::size_t> reply_holders_;
  std::size_t held_ = 0;
  std::size_t freed_since_given_back_ = 0;
  std::uint64_t next_id_ = 1;
  std::uint64_t next_since_ = 0;
};

}  // namespace veldmark
