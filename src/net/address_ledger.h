#pragma once

// The one ledger of what each client address holds of a hosted game's
// server: the places of its connections, and the memory they hold for it.
// Every bound of the server reads it, so that a bound falls on the address
// that exceeds it and never on one within its equal part.
//
// Memory. What a connection holds counts from when it is built, before it
// can grow: the body received so far of its request, which is all a call
// holds while it waits for its turn, and the reply it has not yet handed
// on, with what the system keeps of its socket beside it. Only what has
// arrived or been built counts, never what a client announces. Past the
// total, only an address that holds more than its equal part of it (the
// total divided by the addresses in the ledger) waits before it builds
// more: its body is read no further, its calls build no reply; an address
// within its part never waits behind the others. Work that waits for room
// never waits for other work that waits: once nothing held would give room
// back of itself, it goes on.
//
// Pace. A client owes the server its bytes while it is its turn, sending
// its request or taking its reply: each byte pays for a stretch of time at
// `least_rate`, and one that has fallen behind by more than `rate_window`
// has stalled, however long it keeps trickling, as Apache's mod_reqtimeout
// times a client by its MinRate. Time it spends idle between requests, or
// waiting for the server, costs it nothing. The bytes it moved ahead of its
// time count up to `paid_ahead`, so that a piece of a reply, which a client
// is seen to take in up to 16 KiB at a time, keeps a client reading at the
// least rate from stalling between pieces, and a reader that pauses long
// after reading fast is far from stalling.
//
// Closing is the last resort, and falls on clients that stall. Past the
// memory total, the connection that holds the most while its client has
// stalled is closed, of an address holding more than its part, as Redis
// closes a client over its soft output limit. At the cap on places, a
// newcomer takes the place of the longest idle connection of an address
// that holds at least an equal part of the places, or of a connection whose
// client has stalled; a connection in the middle of a request or a reply
// that keeps its pace is never closed for a newcomer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "net/shared_text_body.h"
#include "shell/asker.h"
#include "shell/free_memory.h"

namespace veldmark {

// What the ledger may do to a connection, on any thread.
class Seat {
 public:
  // Closes the connection if it waits for a request of which nothing has
  // arrived, and then calls `closed`; false when a request has begun.
  virtual bool close_if_idle(std::function<void()> closed) = 0;
  // Closes it now, in the middle of a request or a reply too.
  virtual void close_now() = 0;
  // Closes it now, and has the system throw away what it holds of it.
  virtual void drop() = 0;

 protected:
  ~Seat() = default;
};

// How much the ledger lets clients hold, and how fast they must move it.
struct LedgerBounds {
  // What all connections may hold for their clients.
  std::size_t held_bytes;
  // Below this many bytes a second, once it has fallen `rate_window`
  // behind, a client has stalled.
  std::size_t least_rate;
  std::chrono::milliseconds rate_window;
  // How far ahead of its time what a client moved may pay.
  std::chrono::milliseconds paid_ahead;
};

// Places for connections.
struct PlaceBounds {
  // Connections served at once.
  std::size_t places;
  // Connections served at once from one address.
  std::size_t per_address;
  // Places past `places` for newcomers of addresses lighter than the
  // heaviest that hold fewer than `light_below`.
  std::size_t past_the_cap;
  std::size_t light_below;
};

class AddressLedger {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  // How long a connection is idle before its place may go to a newcomer:
  // long beside the moment between a client's connect and its request, or
  // between a reply and the next request a page makes at once, so that
  // neither is closed under its client, yet short beside a person's pause.
  static constexpr Clock::duration idle_before_giving_way = std::chrono::milliseconds(500);

  // `memory_freed` runs whenever holdings are released in bulk: the server
  // makes memory's giving back after clients' work due there
  // (shell/free_memory.h). `room_came` is called, once
  // the lock is let go, when calls that were told to wait before building
  // their replies may build them.
  AddressLedger(LedgerBounds bounds, std::function<void()> memory_freed, std::function<void()> room_came = {},
                Now now = Clock::now);
  AddressLedger(const AddressLedger&) = delete;
  AddressLedger& operator=(const AddressLedger&) = delete;

  // One connection's line in the ledger, from its start until it is
  // destroyed; whoever owns it frees what it holds before it.
  class Place {
   public:
    Place() = default;
    // `socket_bytes` is what the system may keep of the connection's socket
    // while a reply waits.
    Place(std::shared_ptr<AddressLedger> ledger, const Asker& asker, std::size_t socket_bytes,
          std::weak_ptr<Seat> seat);
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    ~Place();

    // The connection waits for a request of which nothing has arrived.
    void idle();
    // A request has begun: the client's turn, though nothing is read yet.
    void began();
    // The client sent bytes of its request, or took bytes of its reply, just now.
    void moved(std::size_t bytes);
    // The request waits for the server: its call in line, or being answered.
    void waits_for_server();
    // What the request's body takes now, as received, in place of the last count.
    void hold_body(std::size_t bytes);
    void release_body();
    // The reply being sent, and the socket's buffers beside it, until
    // `release_reply`; a reply that other connections share counts once in
    // the total. It is the client's turn to take it.
    void hold_reply(const SharedText& reply);
    void release_reply();
    // Whether the connection may take in more of its request now: what all
    // connections hold is within the total, or what its address holds
    // within its part. If not, `once_room` is called once it may, on the
    // thread that made the room, unless the connection is closed first;
    // meanwhile it waits for the server.
    bool may_take_more(std::function<void()> once_room);
    // The connection no longer waits for room: `once_room` goes uncalled.
    void stop_waiting();

   private:
    std::shared_ptr<AddressLedger> ledger_;
    std::uint64_t id_ = 0;
  };

  // The bytes counted now, of every connection not closed.
  std::size_t held() const;

  // Whether a call of `asker` may build its reply now: the connections are
  // within the total, or its address within its part, or no reply is being
  // sent that would give room back. If not, `room_came` is called once
  // something is freed.
  bool may_build(const Asker& asker);

  // Closes the connections that hold the most while they stall, until the
  // total is met, but none of an address within its part. Clients stall
  // without a word, so this is called as time passes.
  void close_stalled();

  enum class Room { made, none_yet };
  // Whether a newcomer of `asker` may have a place now, making one if it
  // must. An address that holds its share makes room among its own
  // connections, idle first, then stalled. At the cap, the longest idle
  // connection gives way, of an address that holds at least an equal part
  // of the places; failing that, a newcomer of an address lighter than the
  // heaviest, and holding fewer than `light_below`, has a place past the
  // cap while there are any; failing that, a stalled connection gives way,
  // of the address holding the most places first, the one that has fallen
  // furthest behind first. Otherwise it waits until a place frees.
  Room make_room_for(const Asker& asker, const PlaceBounds& bounds);

  // Closes the longest idle connection of any address, and calls `closed`
  // once it has closed; false when none has been idle a while.
  bool close_longest_idle(std::function<void()> closed);

  // The places each address holds.
  std::size_t places_of(const Asker& asker) const;
  std::map<Asker, std::size_t> places_by_address() const;

  // Closes every connection now.
  void close_all();

  // While newcomers wait for a place, `place_may_free`, given once before
  // any connection joins, is called as a connection goes idle or leaves,
  // once the lock is let go.
  void call_when_a_place_may_free(std::function<void()> place_may_free);
  void newcomers_wait(bool waiting);

 private:
  // Whose turn it is: nobody's while the connection is idle; the client's
  // while it sends its request or takes its reply; the server's while its
  // call waits to be answered, or its body waits for room.
  enum class Turn { idle, client, call, room };

  struct Entry {
    Asker asker;
    std::size_t socket = 0;
    std::size_t body = 0;
    SharedText reply;
    std::weak_ptr<Seat> seat;
    Turn turn = Turn::idle;
    Clock::time_point idle_since;
    // While it is the client's turn, the time its bytes have paid for up to
    // now; otherwise how far behind it stood when its turn paused.
    Clock::time_point paid_until;
    Clock::duration behind{};
    // Set while it waits for room to take in more of its request.
    std::function<void()> once_room;
    // Closed by the ledger: it holds its place and its memory no more.
    bool closed = false;
  };

  // What one address holds: its places, and the bytes its connections keep
  // alive, a reply they share counted once.
  struct Address {
    std::size_t places = 0;
    std::size_t bytes = 0;
    std::map<const void*, std::size_t> replies;
  };

  // What to do once the lock is let go: calls to make, and callbacks to let
  // go of, which may hold the last hold on a connection whose end comes back
  // to the ledger. Declared before the lock is taken, so that it outlives it.
  struct Afterwards {
    std::vector<std::function<void()>> calls;
    std::vector<std::function<void()>> let_go;

    void run() const {
      for (const auto& call : calls) call();
    }
  };

  // A connection that may give way, as chosen under the lock.
  struct Victim {
    std::uint64_t id;
    std::weak_ptr<Seat> seat;
  };

  std::uint64_t join(const Asker& asker, std::size_t socket_bytes, std::weak_ptr<Seat> seat);
  void leave(std::uint64_t id);

  // Makes a change to the entry of `id`, if it is still there and not
  // closed, and then settles what the change called for; `freed` tells
  // whether the change may have given room back.
  template <class Change>
  void change(std::uint64_t id, bool freed, Change&& change);

  // Within the lock: the entry of `id`, unless it is gone or closed.
  Entry* open_entry(std::uint64_t id);
  std::size_t places_of_locked(const Asker& asker) const;

  // Within the lock: the turn passes to `turn` at `now`; the client's time
  // runs only in its own.
  void pass_turn(Entry& entry, Turn turn, Clock::time_point now);
  // Within the lock: how far behind its time the client stands at `now`,
  // ahead of it as far as `paid_ahead` at most.
  Clock::duration behind_at(const Entry& entry, Clock::time_point now) const;
  bool has_stalled(const Entry& entry, Clock::time_point now) const;

  // Within the lock: holdings counted and forgotten, in the total and for
  // the entry's address.
  void count_body(Entry& entry, std::size_t bytes);
  void count_reply(Entry& entry, const SharedText& reply);
  void forget_reply(Entry& entry);
  void forget_holdings(Entry& entry);
  // Within the lock: what the entry holds, its reply split among the
  // connections that share it, and its socket beside it; and what it alone
  // holds of the program's memory, which goes with it.
  std::size_t share_of(const Entry& entry) const;
  std::size_t own_bytes(const Entry& entry) const;

  // Within the lock: whether the connections are past the total, and
  // whether the address holds more than its part of it.
  bool past_total() const { return held_ > bounds_.held_bytes; }
  bool past_part(const Asker& asker) const;
  // Within the lock: whether work that waits for room may go on: the
  // connections are within the total, or nothing they hold would give room
  // back of itself.
  bool room_for_requests() const;

  // Within the lock: the entry's place goes, as the ledger closes it.
  void close_entry(Entry& entry);
  // Outside the lock: closes the first of `victims` that gives way, idle
  // ones only if they are idle still, and counts it closed.
  bool close_first(const std::vector<Victim>& victims, bool idle_only, const std::function<void()>& closed);
  // Within the lock: the connections that `matches` that have been idle a
  // while, longest idle first, or have stalled, of the address with the
  // most places first, the one furthest behind first.
  template <class Matches>
  std::vector<Victim> idle_victims(Matches matches, Clock::time_point now) const;
  template <class Matches>
  std::vector<Victim> stalled_victims(Matches matches, Clock::time_point now) const;

  // Within the lock: closes the heaviest stalled connections until the
  // total is met, of addresses past their part, and lets those waiting for
  // room go on if they may, with what is to be done once the lock is let
  // go.
  void settle(bool freed, Afterwards& after);

  const LedgerBounds bounds_;
  const std::function<void()> memory_freed_;
  const std::function<void()> room_came_;
  const Now now_;
  mutable std::mutex mutex_;
  // By id, so that the oldest connection comes first.
  std::map<std::uint64_t, Entry> entries_;
  std::map<Asker, Address> addresses_;
  std::size_t open_places_ = 0;
  // How many connections hold each reply text that is held.
  std::map<const void*, std::size_t> reply_holders_;
  std::size_t held_ = 0;
  // Of `held_`, what the system keeps of sockets rather than the program,
  // and what replies hold with the sockets beside them.
  std::size_t sockets_held_ = 0;
  std::size_t replies_held_ = 0;
  // Requests that wait for the server, which gives room back once it answers them.
  std::size_t waiting_for_server_ = 0;
  // What the program holds of it, told to the rule by which memory goes
  // back, so that it is not taken for memory kept free.
  HeldByWork in_use_;
  std::size_t waiting_for_room_ = 0;
  // Whether a call was told to wait before building its reply.
  bool calls_wait_ = false;
  std::function<void()> place_may_free_;
  bool newcomers_wait_ = false;
  std::uint64_t next_id_ = 1;
};

}  // namespace veldmark
