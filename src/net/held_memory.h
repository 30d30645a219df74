#pragma once

// What the connections of one server hold for their clients, counted
// against one total: the body received so far of the request each reads,
// the call parsed from it while the call waits for its turn and runs, the
// reply it has not yet handed on, and beside such a reply what the system
// keeps of its socket, its buffers full of the reply and of requests sent
// behind. Only what has arrived or been built counts, never what a client
// announces. A client that never reads its replies would otherwise have the
// server keep them for it without end.
//
// Past the total, the connection that holds the most while its client makes
// no progress (takes none of its reply, sends none of its request) is
// closed, as Redis closes a client that stays over its soft output limit;
// one that holds no more than an equal part of the total never is. So the
// bound falls on the heaviest client that stalls, and a client that reads
// its reply or sends its request, however slowly, is never the one closed.
// Past the total too, a connection that holds more than an equal part takes
// in no more of its request until room comes, so that clients that send
// fast cannot carry the server far past it; while every holder that holds
// much makes progress the total may still be passed, until one stalls. A
// holder stalls without a word, so the total is looked at again as time
// passes, not only as holdings change.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "net/shared_text_body.h"
#include "shell/free_memory.h"

namespace veldmark {

class HeldMemory {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  // A client that has taken none of its reply and sent none of its request
  // for this long makes no progress. A connection hears that its client
  // took more of its reply every half second or so, a phone reading 50 KB/s
  // too; four times that leaves room for a loaded machine.
  static constexpr Clock::duration progress_window = std::chrono::seconds(2);

  // `give_back` hands the allocator's free memory back to the system; it
  // runs whenever holdings are freed in bulk: a connection that held
  // anything leaves or is closed, or a request's body or parsed call goes.
  explicit HeldMemory(std::size_t total, std::function<void()> give_back, Now now = Clock::now);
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

    // What the request's body takes now, as received, in place of the last count.
    void hold_body(std::size_t bytes);
    // The call parsed from the request, in place of its body, until it has
    // been answered. While it waits for its turn its client sends and takes
    // nothing, so it makes no progress.
    void hold_call(std::size_t bytes);
    // The request's body or call went.
    void release_request();
    // The reply being sent, and the socket's buffers beside it, until
    // `release_reply`; a reply that other connections share counts once in
    // the total. A reply fresh in hand has had no time to be read, so it
    // counts as progress.
    void hold_reply(const SharedText& reply);
    void release_reply();
    // The client took bytes of its reply, or sent bytes of its request, just now.
    void progressed();
    // Whether the connection may take in more of its request now: what all
    // connections hold is within the total, or what it holds within an
    // equal part of it. If not, `once_room` is called once they are within
    // the total again, on the thread that freed the room, unless the
    // connection is closed first.
    bool may_take_more(std::function<void()> once_room);

   private:
    std::shared_ptr<HeldMemory> memory_;
    std::uint64_t id_ = 0;
  };

  // The bytes counted now, of every connection not closed.
  std::size_t held() const;

  // Closes the connections that hold the most while they make no progress,
  // until the total is met, but none that holds no more than an equal part
  // of it.
  void close_stalled();

 private:
  struct Holder {
    std::size_t socket = 0;
    std::size_t request = 0;
    SharedText reply;
    // When its client last made progress; the earliest of times while its
    // call waits for its turn.
    Clock::time_point progress;
    std::function<void()> drop;
    // Set while it waits for room to take in more of its request.
    std::function<void()> once_room;
    bool dropped = false;
  };

  std::uint64_t join(std::size_t socket_bytes, std::function<void()> drop);
  void leave(std::uint64_t id);
  void hold_request(std::uint64_t id, std::size_t bytes, bool stalls);
  void release_request(std::uint64_t id);
  void hold_reply(std::uint64_t id, const SharedText& reply);
  void release_reply(std::uint64_t id);
  void progressed(std::uint64_t id);
  bool may_take_more(std::uint64_t id, std::function<void()> once_room);

  // Makes a change to the holder of `id`, if it is still there and not
  // closed, and then settles what the change called for.
  template <class Change>
  void change(std::uint64_t id, Change&& change);

  // Within the lock: the holder of `id`, unless it is gone or closed.
  Holder* holding(std::uint64_t id);
  // Within the lock: what `holder` holds, its reply split among those that
  // share it, and its socket beside it.
  std::size_t share_of(const Holder& holder) const;
  // Within the lock: what `holder` alone holds of the program's memory,
  // which goes with it.
  std::size_t own_bytes(const Holder& holder) const;
  // Within the lock: an equal part of the total among the connections.
  // Holders that each hold no more hold no more than the total together,
  // so one of them is never what keeps the server past it.
  std::size_t equal_part() const;
  // Within the lock: stop counting the reply with its socket, or all that
  // `holder` holds.
  void forget_reply(Holder& holder);
  void forget_holdings(Holder& holder);
  // Within the lock: marks the heaviest stalled holders closed until the
  // total is met, of those holding more than an equal part of it, and then,
  // within the total, lets those waiting for room go on; answers their
  // drops and their calls, to be made once the lock is let go.
  std::vector<std::function<void()>> settle();

  const std::size_t total_;
  const std::function<void()> give_back_;
  const Now now_;
  mutable std::mutex mutex_;
  // By id, so that the oldest connection comes first.
  std::map<std::uint64_t, Holder> holders_;
  // How many holders hold each reply text that is held.
  std::unordered_map<const void*, std::size_t> reply_holders_;
  std::size_t held_ = 0;
  // Of `held_`, what the system keeps of sockets rather than the program.
  std::size_t sockets_held_ = 0;
  // What the program holds of it, told to the rule by which memory goes
  // back, so that it is not taken for memory kept free.
  HeldByWork in_use_;
  std::size_t waiting_for_room_ = 0;
  std::uint64_t next_id_ = 1;
};

}  // namespace veldmark
