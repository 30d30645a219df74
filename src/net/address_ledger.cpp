/*
 * Keeps count, under one mutex, of the places and bytes that connections hold for their addresses,
 * and picks which connection to close when a bound is passed. Calls on a Place find their Entry by
 * id and change it with its counters; those that change holdings then go through settle, which
 * closes stalled connections while the total is exceeded and wakes work that waits. Seats are
 * closed and callbacks called after the mutex is let go, because they may come back into the
 * ledger and the mutex is not recursive. Victims are therefore chosen under the lock, closed
 * outside it, and looked up again before they are counted closed.
 */
#include "net/address_ledger.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace veldmark {

// `memory_freed` is called without a test, so it must be set; `room_came` may be empty, as settle
// tests it first. `now` is called with the mutex held and must not call the ledger.
AddressLedger::AddressLedger(LedgerBounds bounds, std::function<void()> memory_freed, std::function<void()> room_came,
                             Now now)
    : bounds_(bounds),
      memory_freed_(std::move(memory_freed)),
      room_came_(std::move(room_came)),
      now_(std::move(now)) {}

// `ledger_` is declared before `id_`, so it is already set when the initializer of `id_` joins
// through it.
AddressLedger::Place::Place(std::shared_ptr<AddressLedger> ledger, const Asker& asker, std::size_t socket_bytes,
                            std::weak_ptr<Seat> seat)
    : ledger_(std::move(ledger)), id_(ledger_->join(asker, socket_bytes, std::move(seat))) {}

// The moved-from place is left with a null ledger, so its destructor leaves nothing and the entry
// is given up once.
AddressLedger::Place::Place(Place&& other) noexcept
    : ledger_(std::move(other.ledger_)), id_(std::exchange(other.id_, 0)) {}

AddressLedger::Place& AddressLedger::Place::operator=(Place&& other) noexcept {
  // Without this test, a self-move would leave the ledger and lose the entry it still stands for.
  if (this == &other) return *this;
  if (ledger_) ledger_->leave(id_);
  ledger_ = std::move(other.ledger_);
  id_ = std::exchange(other.id_, 0);
  return *this;
}

AddressLedger::Place::~Place() {
  if (ledger_) ledger_->leave(id_);
}

void AddressLedger::Place::idle() {
  if (!ledger_) return;
  Afterwards after;
  {
    const std::lock_guard hold(ledger_->mutex_);
    Entry* entry = ledger_->open_entry(id_);
    if (entry == nullptr) return;
    const Clock::time_point now = ledger_->now_();
    ledger_->pass_turn(*entry, Turn::idle, now);
    // Set even when the turn was idle already and pass_turn changed nothing, so the wait before
    // giving way starts anew at each call.
    entry->idle_since = now;
    if (ledger_->newcomers_wait_) after.calls.push_back(ledger_->place_may_free_);
  }
  after.run();
}

void AddressLedger::Place::began() {
  if (!ledger_) return;
  ledger_->change(id_, false, [this](Entry& entry) { ledger_->pass_turn(entry, Turn::client, ledger_->now_()); });
}

// Nothing is settled here: the call only moves the client's clock and takes no decision on memory.
// `least_rate` must be above zero, as the bytes are divided by it.
void AddressLedger::Place::moved(std::size_t bytes) {
  if (!ledger_) return;
  const std::lock_guard hold(ledger_->mutex_);
  Entry* entry = ledger_->open_entry(id_);
  if (entry == nullptr) return;
  const Clock::time_point now = ledger_->now_();
  const LedgerBounds& bounds = ledger_->bounds_;
  // Comes before the sum below, because `paid_until` is only current once the turn is the
  // client's.
  ledger_->pass_turn(*entry, Turn::client, now);
  const auto paid_for = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(bytes) / static_cast<double>(bounds.least_rate)));
  // With a rate of 1000 bytes a second, a window of 10 s and 5 s payable ahead, 2000 bytes pay for
  // 2 s. A client 30 s behind is first lifted to 10 s behind, and ends 8 s behind; one 4 s ahead
  // ends at 5 s, not 6.
  entry->paid_until =
      std::min(std::max(entry->paid_until, now - bounds.rate_window) + paid_for, now + bounds.paid_ahead);
}

void AddressLedger::Place::waits_for_server() {
  if (!ledger_) return;
  ledger_->change(id_, false, [this](Entry& entry) { ledger_->pass_turn(entry, Turn::call, ledger_->now_()); });
}

void AddressLedger::Place::hold_body(std::size_t bytes) {
  if (!ledger_) return;
  ledger_->change(id_, false, [this, bytes](Entry& entry) { ledger_->count_body(entry, bytes); });
}

void AddressLedger::Place::release_body() {
  if (!ledger_) return;
  bool freed = false;
  ledger_->change(id_, true, [this, &freed](Entry& entry) {
    // Read before the count goes to zero. If the entry is gone or closed this never runs, and
    // `freed` stays false.
    freed = entry.body > 0;
    ledger_->count_body(entry, 0);
  });
  if (freed) ledger_->memory_freed_();
}

void AddressLedger::Place::hold_reply(const SharedText& reply) {
  if (!ledger_) return;
  ledger_->change(id_, false, [this, &reply](Entry& entry) {
    // The old reply is taken off the counts first, since count_reply overwrites `entry.reply` and
    // its bytes could no longer be subtracted.
    ledger_->forget_reply(entry);
    ledger_->count_reply(entry, reply);
    ledger_->pass_turn(entry, Turn::client, ledger_->now_());
  });
}

void AddressLedger::Place::release_reply() {
  if (!ledger_) return;
  bool freed = false;
  ledger_->change(id_, true, [this, &freed](Entry& entry) {
    // True only when this connection is the last holder of a reply that has bytes; while others
    // share the text, dropping it here frees no memory.
    freed = ledger_->own_bytes(entry) > entry.body;
    ledger_->forget_reply(entry);
  });
  if (freed) ledger_->memory_freed_();
}

// Returns true for a connection already closed as well, and then `once_room` is not kept.
// `once_room` must be callable: `waiting_for_room_` counts the entries that have one set.
bool AddressLedger::Place::may_take_more(std::function<void()> once_room) {
  if (!ledger_) return true;
  Afterwards after;
  const std::lock_guard hold(ledger_->mutex_);
  Entry* entry = ledger_->open_entry(id_);
  if (entry == nullptr || ledger_->room_for_requests() || !ledger_->past_part(entry->asker)) return true;
  // A second wait replaces the first callback without being counted again. The old one is
  // destroyed with `after`, which outlives the lock.
  if (entry->once_room) {
    after.let_go.push_back(std::move(entry->once_room));
  } else {
    ++ledger_->waiting_for_room_;
  }
  entry->once_room = std::move(once_room);
  ledger_->pass_turn(*entry, Turn::room, ledger_->now_());
  return false;
}

void AddressLedger::Place::stop_waiting() {
  if (!ledger_) return;
  Afterwards after;
  const std::lock_guard hold(ledger_->mutex_);
  // Looks past open_entry on purpose: close_entry leaves `once_room` set, so a closed entry may
  // still have one to take back and uncount.
  const auto found = ledger_->entries_.find(id_);
  if (found == ledger_->entries_.end() || !found->second.once_room) return;
  after.let_go.push_back(std::exchange(found->second.once_room, {}));
  --ledger_->waiting_for_room_;
}

std::size_t AddressLedger::held() const {
  const std::lock_guard hold(mutex_);
  return held_;
}

bool AddressLedger::may_build(const Asker& asker) {
  const std::lock_guard hold(mutex_);
  // The address is looked up before past_part, which throws for one that has no open connection.
  if (!past_total() || replies_held_ == 0 || !addresses_.contains(asker) || !past_part(asker)) return true;
  calls_wait_ = true;
  return false;
}

void AddressLedger::close_stalled() {
  Afterwards after;
  {
    const std::lock_guard hold(mutex_);
    // Passes false because nothing has been released yet; settle sets it itself for each
    // connection it closes.
    settle(false, after);
  }
  after.run();
}

// Tries idle connections, then a place past the cap, then stalled connections, and stops at the
// first that works. An address at its own limit never gets a place past the cap, since `light`
// stays false on that branch.
AddressLedger::Room AddressLedger::make_room_for(const Asker& asker, const PlaceBounds& bounds) {
  std::vector<Victim> idle;
  std::vector<Victim> stalled;
  bool light = false;
  {
    const std::lock_guard hold(mutex_);
    const std::size_t held = places_of_locked(asker);
    const Clock::time_point now = now_();
    if (held >= bounds.per_address) {
      const auto own = [&](const Entry& entry) { return entry.asker == asker; };
      idle = idle_victims(own, now);
      stalled = stalled_victims(own, now);
    } else {
      if (open_places_ < bounds.places) return Room::made;
      // The newcomer's address is one of those the places are shared by.
      const std::size_t addresses = addresses_.size() + (held == 0 ? 1 : 0);
      // Multiplied out to avoid rounding: with 100 places and 4 addresses, the newcomer's
      // included, an address holding 25 qualifies (25 * 4 >= 100) and one holding 24 does not.
      idle = idle_victims(
          [&](const Entry& entry) { return addresses_.at(entry.asker).places * addresses >= bounds.places; }, now);
      stalled = stalled_victims([](const Entry&) { return true; }, now);
      const auto heaviest = std::ranges::max_element(addresses_, {}, [](const auto& address) {
        return address.second.places;
      });
      light = held < bounds.light_below && heaviest != addresses_.end() && held < heaviest->second.places &&
              open_places_ < bounds.places + bounds.past_the_cap;
    }
  }
  // A place past the cap closes nobody, and a stalled client that gave way
  // to a light newcomer would come back as one, and close another.
  if (close_first(idle, true, [] {}) || light || close_first(stalled, false, {})) return Room::made;
  return Room::none_yet;
}

bool AddressLedger::close_longest_idle(std::function<void()> closed) {
  std::vector<Victim> idle;
  {
    const std::lock_guard hold(mutex_);
    idle = idle_victims([](const Entry&) { return true; }, now_());
  }
  return close_first(idle, true, closed);
}

std::size_t AddressLedger::places_of(const Asker& asker) const {
  const std::lock_guard hold(mutex_);
  return places_of_locked(asker);
}

std::map<Asker, std::size_t> AddressLedger::places_by_address() const {
  const std::lock_guard hold(mutex_);
  std::map<Asker, std::size_t> places;
  for (const auto& [asker, address] : addresses_) places[asker] = address.places;
  return places;
}

// Entries are not marked closed here; they stay counted until their places leave or the ledger
// closes them.
void AddressLedger::close_all() {
  std::vector<std::weak_ptr<Seat>> seats;
  {
    const std::lock_guard hold(mutex_);
    for (const auto& [id, entry] : entries_) {
      if (!entry.closed) seats.push_back(entry.seat);
    }
  }
  for (const auto& seat : seats) {
    if (auto open = seat.lock()) open->close_now();
  }
}

void AddressLedger::call_when_a_place_may_free(std::function<void()> place_may_free) {
  const std::lock_guard hold(mutex_);
  place_may_free_ = std::move(place_may_free);
}

void AddressLedger::newcomers_wait(bool waiting) {
  const std::lock_guard hold(mutex_);
  // Stays false without a callback, so that idle and leave never queue an empty function, which
  // would throw when called.
  newcomers_wait_ = waiting && place_may_free_;
}

// Ids start at 1, so the 0 of an empty or moved-from Place matches no entry. The idle time starts
// now, which gives a new connection its grace before it can give way.
std::uint64_t AddressLedger::join(const Asker& asker, std::size_t socket_bytes, std::weak_ptr<Seat> seat) {
  const std::lock_guard hold(mutex_);
  const std::uint64_t id = next_id_++;
  Entry& entry = entries_[id];
  entry.asker = asker;
  entry.socket = socket_bytes;
  entry.seat = std::move(seat);
  entry.idle_since = now_();
  ++addresses_[asker].places;
  ++open_places_;
  return id;
}

void AddressLedger::leave(std::uint64_t id) {
  bool freed = false;
  Afterwards after;
  {
    const std::lock_guard hold(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end()) return;
    Entry& entry = found->second;
    // What a closed connection held was let go only now, with the connection.
    freed = entry.closed || own_bytes(entry) > 0;
    // An entry the ledger closed has already given up its place and bytes; doing it twice would
    // make the unsigned counters wrap.
    if (!entry.closed) close_entry(entry);
    if (entry.once_room) {
      --waiting_for_room_;
      after.let_go.push_back(std::move(entry.once_room));
    }
    entries_.erase(found);
    settle(true, after);
    if (newcomers_wait_) after.calls.push_back(place_may_free_);
  }
  after.run();
  if (freed) memory_freed_();
}

// `change` runs with the mutex held, so it may use only the ledger's methods that take no lock.
// Nothing runs, and nothing is settled, for an entry that is gone or closed.
template <class Change>
void AddressLedger::change(std::uint64_t id, bool freed, Change&& change) {
  Afterwards after;
  {
    const std::lock_guard hold(mutex_);
    Entry* entry = open_entry(id);
    if (entry == nullptr) return;
    change(*entry);
    settle(freed, after);
  }
  after.run();
}

AddressLedger::Entry* AddressLedger::open_entry(std::uint64_t id) {
  const auto found = entries_.find(id);
  if (found == entries_.end() || found->second.closed) return nullptr;
  return &found->second;
}

std::size_t AddressLedger::places_of_locked(const Asker& asker) const {
  const auto found = addresses_.find(asker);
  return found == addresses_.end() ? 0 : found->second.places;
}

// A client 3 s behind that then waits 20 s for the server has 3 s stored in `behind`, and is again
// 3 s behind when its turn returns. Passing the turn it already has changes nothing, so its clock
// runs on.
void AddressLedger::pass_turn(Entry& entry, Turn turn, Clock::time_point now) {
  if (entry.turn == turn) return;
  // Must precede the change of turn, as behind_at reads the clock only while the turn is the
  // client's.
  entry.behind = behind_at(entry, now);
  if (entry.turn == Turn::call) --waiting_for_server_;
  if (turn == Turn::call) ++waiting_for_server_;
  if (turn == Turn::client) entry.paid_until = now - entry.behind;
  entry.turn = turn;
}

AddressLedger::Clock::duration AddressLedger::behind_at(const Entry& entry, Clock::time_point now) const {
  if (entry.turn != Turn::client) return entry.behind;
  // The clamp limits what a pause carries over: a client 60 s behind with a 10 s window resumes
  // exactly 10 s behind, which has_stalled does not yet count as stalled.
  return std::clamp<Clock::duration>(now - entry.paid_until, -bounds_.paid_ahead, bounds_.rate_window);
}

bool AddressLedger::has_stalled(const Entry& entry, Clock::time_point now) const {
  return entry.turn == Turn::client && now - entry.paid_until > bounds_.rate_window;
}

void AddressLedger::count_body(Entry& entry, std::size_t bytes) {
  Address& address = addresses_.at(entry.asker);
  // The old count is subtracted first; it is part of `held_`, so the unsigned value cannot wrap.
  held_ = held_ - entry.body + bytes;
  address.bytes = address.bytes - entry.body + bytes;
  entry.body = bytes;
}

// Take a 600-byte reply held by two connections of one address and one of another, with 100 bytes
// of socket each. The total grows by 600 + 300 = 900, the first address by 600 + 200 = 800, the
// second by 700.
void AddressLedger::count_reply(Entry& entry, const SharedText& reply) {
  const void* copy = reply.copy();
  if (copy == nullptr) return;
  Address& address = addresses_.at(entry.asker);
  entry.reply = reply;
  if (reply_holders_[copy]++ == 0) {
    held_ += reply.size();
    replies_held_ += reply.size();
  }
  if (address.replies[copy]++ == 0) address.bytes += reply.size();
  held_ += entry.socket;
  replies_held_ += entry.socket;
  sockets_held_ += entry.socket;
  address.bytes += entry.socket;
}

// Undoes count_reply step by step, and needs the address still in `addresses_`, so it has to run
// before close_entry can erase that.
void AddressLedger::forget_reply(Entry& entry) {
  const void* copy = entry.reply.copy();
  if (copy == nullptr) return;
  Address& address = addresses_.at(entry.asker);
  const std::size_t size = entry.reply.size();
  if (const auto holders = reply_holders_.find(copy); --holders->second == 0) {
    reply_holders_.erase(holders);
    held_ -= size;
    replies_held_ -= size;
  }
  if (const auto holders = address.replies.find(copy); --holders->second == 0) {
    address.replies.erase(holders);
    address.bytes -= size;
  }
  held_ -= entry.socket;
  replies_held_ -= entry.socket;
  sockets_held_ -= entry.socket;
  address.bytes -= entry.socket;
  entry.reply.clear();
}

void AddressLedger::forget_holdings(Entry& entry) {
  count_body(entry, 0);
  forget_reply(entry);
}

// Only ranks connections for closing: a body of 50, a 600-byte reply with three holders and a
// socket of 100 give 50 + 200 + 100 = 350.
std::size_t AddressLedger::share_of(const Entry& entry) const {
  const void* copy = entry.reply.copy();
  if (copy == nullptr) return entry.body;
  return entry.body + entry.reply.size() / reply_holders_.at(copy) + entry.socket;
}

std::size_t AddressLedger::own_bytes(const Entry& entry) const {
  const void* copy = entry.reply.copy();
  if (copy == nullptr || reply_holders_.at(copy) > 1) return entry.body;
  return entry.body + entry.reply.size();
}

bool AddressLedger::past_part(const Asker& asker) const {
  // With 1000 bytes allowed and 4 addresses, 250 bytes are within the part (250 * 4 = 1000) and
  // 251 are past it. The address must be in the map, or `at` throws.
  return addresses_.at(asker).bytes * addresses_.size() > bounds_.held_bytes;
}

bool AddressLedger::room_for_requests() const {
  // Past the total with no reply held and no call in line, only request bodies are counted, and
  // they would wait for each other forever.
  return !past_total() || (replies_held_ == 0 && waiting_for_server_ == 0);
}

// Must run once per entry, and leaves the entry in the map for leave to erase. `once_room` stays
// set, for settle, stop_waiting or leave to take away.
void AddressLedger::close_entry(Entry& entry) {
  forget_holdings(entry);
  // Takes the entry out of `waiting_for_server_` if its call was in line; otherwise
  // room_for_requests would wait for an answer that gives nothing back.
  pass_turn(entry, Turn::idle, now_());
  entry.closed = true;
  --open_places_;
  const auto address = addresses_.find(entry.asker);
  if (--address->second.places == 0) addresses_.erase(address);
}

bool AddressLedger::close_first(const std::vector<Victim>& victims, bool idle_only,
                                const std::function<void()>& closed) {
  for (const Victim& victim : victims) {
    const std::shared_ptr<Seat> seat = victim.seat.lock();
    if (!seat) continue;
    if (idle_only) {
      // Asked again here, since a request may have begun after the victims were chosen; the next
      // one is then tried.
      if (!seat->close_if_idle(closed)) continue;
    } else {
      seat->drop();
    }
    Afterwards after;
    {
      const std::lock_guard hold(mutex_);
      // The place counts as free at once, though the connection's Place may live on. The entry may
      // also have left or been closed meanwhile, and is then not counted twice.
      if (Entry* entry = open_entry(victim.id)) close_entry(*entry);
      settle(true, after);
    }
    after.run();
    return true;
  }
  return false;
}

template <class Matches>
std::vector<AddressLedger::Victim> AddressLedger::idle_victims(Matches matches, Clock::time_point now) const {
  std::vector<std::pair<Clock::time_point, std::uint64_t>> idle;
  for (const auto& [id, entry] : entries_) {
    // `closed` is tested before `matches`, which may look up an address that is erased once its
    // last connection closes.
    if (!entry.closed && entry.turn == Turn::idle && now - entry.idle_since >= idle_before_giving_way &&
        matches(entry)) {
      idle.emplace_back(entry.idle_since, id);
    }
  }
  std::ranges::sort(idle);
  std::vector<Victim> victims;
  for (const auto& [since, id] : idle) victims.push_back({id, entries_.at(id).seat});
  return victims;
}

template <class Matches>
std::vector<AddressLedger::Victim> AddressLedger::stalled_victims(Matches matches, Clock::time_point now) const {
  struct Stalled {
    // The order of the fields is the order of the ranking. Subtracting from SIZE_MAX puts more
    // places first: an address with 5 sorts before one with 2. `ahead` is negative for a stalled
    // client, so the furthest behind sorts lowest.
    std::size_t fewer_places;
    Clock::duration ahead;
    std::uint64_t id;
    auto operator<=>(const Stalled&) const = default;
  };
  std::vector<Stalled> stalled;
  for (const auto& [id, entry] : entries_) {
    if (entry.closed || !has_stalled(entry, now) || !matches(entry)) continue;
    stalled.push_back({SIZE_MAX - addresses_.at(entry.asker).places, entry.paid_until - now, id});
  }
  std::ranges::sort(stalled);
  std::vector<Victim> victims;
  for (const Stalled& one : stalled) victims.push_back({one.id, entries_.at(one.id).seat});
  return victims;
}

void AddressLedger::settle(bool freed, Afterwards& after) {
  const Clock::time_point now = now_();
  // Each round closes one connection, which is skipped from then on, so the loop ends when the
  // total is met or no candidate is left.
  while (past_total()) {
    // Of the connections that hold as much, the one furthest behind, then the oldest.
    Entry* heaviest = nullptr;
    std::size_t heaviest_share = 0;
    for (auto& [id, entry] : entries_) {
      if (entry.closed || !has_stalled(entry, now) || !past_part(entry.asker)) continue;
      const std::size_t share = share_of(entry);
      // Closing one that holds nothing gives no room.
      if (share == 0) continue;
      // Both comparisons are strict and the map runs in order of id, so on a full tie the older
      // connection is kept.
      if (heaviest == nullptr || share > heaviest_share ||
          (share == heaviest_share && entry.paid_until < heaviest->paid_until)) {
        heaviest = &entry;
        heaviest_share = share;
      }
    }
    if (heaviest == nullptr) break;
    close_entry(*heaviest);
    // Captures only the weak pointer, so a queued drop does not keep the connection alive.
    after.calls.push_back([seat = heaviest->seat] {
      if (auto open = seat.lock()) open->drop();
    });
    freed = true;
  }
  in_use_.hold(held_ - sockets_held_);
  if (waiting_for_room_ > 0) {
    const bool room = room_for_requests();
    for (auto& [id, entry] : entries_) {
      // A closed entry passes whatever the room, to have its callback let go, and is never given
      // to past_part, where its address may be missing.
      if (!entry.once_room || (!room && !entry.closed && past_part(entry.asker))) continue;
      --waiting_for_room_;
      // A connection closed meanwhile reads no more.
      auto& goes_to = entry.closed ? after.let_go : after.calls;
      goes_to.push_back(std::exchange(entry.once_room, {}));
      // Its client waited for the server until now.
      if (!entry.closed) pass_turn(entry, Turn::client, now);
    }
  }
  // Also wakes the calls when something was freed but the total is still exceeded. The flag is
  // cleared before `room_came_` runs, so a call refused again by may_build sets it for the next
  // time.
  if (calls_wait_ && (freed || !past_total())) {
    calls_wait_ = false;
    if (room_came_) after.calls.push_back(room_came_);
  }
}

}  // namespace veldmark
