#pragma once

// What the connections of one server hold for their clients, counted
// against one total: the body received so far of the request each reads,
// the call parsed from it until it has been answered, the reply it has not
// yet handed on, and beside such a reply what the system keeps of its
// socket, its buffers full of the reply and of requests sent behind. Only
// what has arrived or been built counts, never what a client announces.
//
// Past the total, work waits for room before it builds, as TCP holds back a
// sender. No call builds its reply while the replies not yet handed on hold
// the total, so that clients that read slowly hold no more than it between
// them, however many they are, and nobody need be closed for them; the
// calls that wait take their turns as their lines give them. And a body of
// an address that holds more than an equal part of the total is read no
// further, nor parsed into its call, until the connections are within the
// total again, or until nothing they hold would give room back of itself
// (no reply is being sent, no call waits to be answered), so that work
// that waits for room never waits for other work that waits.
//
// Closing is the last resort, for a client that stalls of its own accord:
// past the total, the connection that holds the most while its client takes
// none of its reply and sends none of its request is closed, as Redis closes
// a client that stays over its soft output limit; but only one of an address
// that holds more than an equal part of the total, so that the bound falls
// on the addresses that fill it and never on a player who asks for his own
// view and pauses, and never one that waits for the server: a call in line
// or being answered, or a body that waits for room. A client stalls without
// a word, so the total is looked at again as time passes, not only as
// holdings change.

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
#include "shell/asker.h"
#include "shell/free_memory.h"

namespace veldmark {

class HeldMemory {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  // A client that has taken none of its reply and sent none of its request
  // for this long, while it waits for nothing from the server, makes no
  // progress. A connection hears that its client took more of its reply
  // every half second or so, a phone reading 50 KB/s too; four times that
  // leaves room for a loaded machine.
  static constexpr Clock::duration progress_window = std::chrono::seconds(2);

  // `give_back` hands the allocator's free memory back to the system; it
  // runs whenever holdings are freed in bulk: a connection that held
  // anything leaves or is closed, a request's body or parsed call goes, or a
  // reply goes once sent. `room_for_replies` is called, once the lock is let
  // go, when calls that were told to wait for room may build their replies.
  HeldMemory(std::size_t total, std::function<void()> give_back, std::function<void()> room_for_replies = {},
             Now now = Clock::now);
  HeldMemory(const HeldMemory&) = delete;
  HeldMemory& operator=(const HeldMemory&) = delete;

  // One connection's share of the total, from its start until it is
  // destroyed; whoever owns it frees what it holds before it.
  class Place {
   public:
    Place() = default;
    // `asker` is the client's address; `socket_bytes` is what the system
    // may keep of the connection's socket while a reply waits; `drop`
    // closes the connection at once, on any thread.
    Place(std::shared_ptr<HeldMemory> memory, const Asker& asker, std::size_t socket_bytes,
          std::function<void()> drop);
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place();

    // What the request's body takes now, as received, in place of the last count.
    void hold_body(std::size_t bytes);
    // The call parsed from the request, in place of its body, until it has
    // been answered: its client waits for the server meanwhile.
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
    // Whether the connection may take in more of its request, or parse it,
    // now: what all connections hold is within the total, or what its
    // address holds within an equal part of it. If not, `once_room` is
    // called once they are within the total again, on the thread that
    // freed the room, unless the connection is closed first; meanwhile the
    // client waits for the server, and is not taken to stall.
    bool may_take_more(std::function<void()> once_room);
    // The connection no longer waits for room: `once_room` goes uncalled.
    void stop_waiting();
    // Whether the connection has stalled of its own accord: its client has
    // made no progress for the progress window while it waited for nothing
    // from the server.
    bool stalled() const;

   private:
    std::shared_ptr<HeldMemory> memory_;
    std::uint64_t id_ = 0;
  };

  // The bytes counted now, of every connection not closed.
  std::size_t held() const;

  // Whether a call may build its reply now: the replies not yet handed on,
  // with the sockets beside them, are within the total. If not,
  // `room_for_replies` is called once they are.
  bool room_for_replies();

  // Closes the connections that hold the most while they stall, until the
  // total is met, but none of an address within an equal part of it.
  void close_stalled();

 private:
  struct Holder {
    Asker asker;
    std::size_t socket = 0;
    std::size_t body = 0;
    std::size_t call = 0;
    bool has_call = false;
    SharedText reply;
    // When its client last made progress, or last stopped waiting for the server.
    Clock::time_point progress;
    std::function<void()> drop;
    // Set while it waits for room to take in more of its request.
    std::function<void()> once_room;
    bool dropped = false;
  };

  std::uint64_t join(const Asker& asker, std::size_t socket_bytes, std::function<void()> drop);
  void leave(std::uint64_t id);
  void hold_body(std::uint64_t id, std::size_t bytes);
  void hold_call(std::uint64_t id, std::size_t bytes);
  void release_request(std::uint64_t id);
  void hold_reply(std::uint64_t id, const SharedText& reply);
  void release_reply(std::uint64_t id);
  void progressed(std::uint64_t id);
  bool may_take_more(std::uint64_t id, std::function<void()> once_room);
  void stop_waiting(std::uint64_t id);
  bool stalled(std::uint64_t id) const;

  // Makes a change to the holder of `id`, if it is still there and not
  // closed, and then settles what the change called for.
  template <class Change>
  void change(std::uint64_t id, Change&& change);

  // Within the lock: the holder of `id`, unless it is gone or closed.
  Holder* holding(std::uint64_t id);
  const Holder* holding(std::uint64_t id) const;
  // Within the lock: what `holder` holds, its reply split among those that
  // share it, and its socket beside it.
  std::size_t share_of(const Holder& holder) const;
  // Within the lock: what `holder` alone holds of the program's memory,
  // which goes with it.
  std::size_t own_bytes(const Holder& holder) const;
  // Within the lock: what each address holds, of those with a connection.
  std::map<Asker, std::size_t> held_by_address() const;
  // Within the lock: whether work that waits for room may go on: the
  // connections are within the total, or nothing they hold would give room
  // back of itself.
  bool room_for_requests() const;
  // Within the lock: whether `holder` waits for the server, or else when it
  // stalled, its client having made no progress since `stalled_since`.
  bool waits_for_server(const Holder& holder) const;
  bool has_stalled(const Holder& holder, Clock::time_point stalled_since) const;
  // Within the lock: stop counting the reply with its socket, or all that
  // `holder` holds.
  void forget_reply(Holder& holder);
  void forget_request(Holder& holder);
  void forget_holdings(Holder& holder);
  // Within the lock: marks the heaviest stalled holders closed until the
  // total is met, of addresses holding more than an equal part of it, and
  // then lets those waiting for room go on if there is room for them;
  // answers their drops and their calls, to be made once the lock is let go.
  std::vector<std::function<void()>> settle();

  const std::size_t total_;
  const std::function<void()> give_back_;
  const std::function<void()> room_for_replies_;
  const Now now_;
  mutable std::mutex mutex_;
  // By id, so that the oldest connection comes first.
  std::map<std::uint64_t, Holder> holders_;
  // How many holders hold each reply text that is held.
  std::unordered_map<const void*, std::size_t> reply_holders_;
  std::size_t held_ = 0;
  // Of `held_`, what the system keeps of sockets rather than the program,
  // what replies hold with the sockets beside them, and what calls hold.
  std::size_t sockets_held_ = 0;
  std::size_t replies_held_ = 0;
  std::size_t calls_held_ = 0;
  // What the program holds of it, told to the rule by which memory goes
  // back, so that it is not taken for memory kept free.
  HeldByWork in_use_;
  std::size_t waiting_for_room_ = 0;
  // Whether a call was told to wait for room to build its reply.
  bool replies_wait_ = false;
  std::uint64_t next_id_ = 1;
};

}  // namespace veldmark
