#include "net/address_ledger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/address_sanitizer.h"
#include "support/askers.h"
#include "support/kept_free_memory.h"

namespace veldmark {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t mib = std::size_t{1} << 20;
constexpr std::size_t least_rate = 1024;
constexpr std::chrono::milliseconds rate_window = 4s;
// What a piece of a reply of 16 KiB pays for at the least rate.
constexpr std::chrono::milliseconds paid_ahead = 16s;
// Past any time a client's bytes paid for ahead: long enough for every
// client that moved nothing meanwhile to stall.
constexpr auto stall_time = paid_ahead + rate_window + 1ms;

// One step of the connections or of time: a connection joins with what its
// socket may keep beside a reply, takes in a request's body, asks whether it
// may take in more of it, waits for its call to be answered holding its
// body, holds a reply of its own text or of the text that every step marked
// `shared` holds too, or its client takes or sends a few bytes; or time
// passes long enough for every client that did nothing meanwhile to stall,
// and the total is looked at then (`stall`) or later (`wait`, `look`).
struct Step {
  enum Kind { join, body, more, call, reply, shared_reply, progress, stall, wait, look } kind;
  char holder = 0;
  std::size_t bytes = 0;
};

struct CloseCase {
  std::string_view what;
  std::size_t total;
  std::vector<Step> steps;
  std::string closed;
  std::size_t held_after;
  // Holders whose clients share one address; every other has its own.
  std::string one_address = "";
};

// A connection as the ledger sees it: it says whether it is still idle
// when asked to close for that, and tells the test how it was closed.
class FakeSeat : public Seat {
 public:
  FakeSeat(char name, std::string& closed) : name_(name), closed_(closed) {}

  bool close_if_idle(std::function<void()> closed) override {
    if (begun_) return false;
    closed_ += name_;
    closed();
    return true;
  }
  void close_now() override { closed_ += name_; }
  void drop() override { closed_ += name_; }

  // A request began after the ledger last heard it was idle.
  void begin_unheard() { begun_ = true; }

 private:
  char name_;
  std::string& closed_;
  bool begun_ = false;
};

class Connections {
 public:
  explicit Connections(std::size_t total, std::string one_address = "")
      : one_address_(std::move(one_address)),
        ledger_(std::make_shared<AddressLedger>(
            LedgerBounds{.held_bytes = total, .least_rate = least_rate, .rate_window = rate_window, .paid_ahead = paid_ahead},
            [this] { ++given_back_; }, [this] { ++room_came_; }, [this] { return now_; })) {}

  // The address of a holder; those named in `one_address` share one.
  Asker address_of(char holder) const {
    return one_address_.contains(holder) ? testing_support::address_ending_in(0)
                                         : testing_support::address_ending_in(static_cast<std::uint8_t>(holder));
  }

  void take(const Step& step) {
    switch (step.kind) {
      case Step::join:
        return join(step.holder, step.bytes);
      case Step::stall:
        now_ += stall_time;
        return ledger_->close_stalled();
      case Step::wait:
        now_ += stall_time;
        return;
      case Step::look:
        return ledger_->close_stalled();
      default:
        break;
    }
    if (!places_.contains(step.holder)) join(step.holder, 0);
    AddressLedger::Place& place = places_[step.holder];
    if (step.kind == Step::progress) return place.moved(least_rate);
    if (step.kind == Step::body) return place.hold_body(step.bytes);
    if (step.kind == Step::more) return (void)may_take_more(step.holder);
    if (step.kind == Step::call) {
      place.hold_body(step.bytes);
      return place.waits_for_server();
    }
    SharedText& text = replies_[step.holder];
    text = std::string(step.bytes, step.kind == Step::shared_reply ? '*' : step.holder);
    place.hold_reply(text);
  }

  void join(char holder, std::size_t socket_bytes) {
    seats_[holder] = std::make_shared<FakeSeat>(holder, closed_);
    places_[holder] = AddressLedger::Place(ledger_, address_of(holder), socket_bytes, seats_[holder]);
  }
  void leave(char holder) {
    places_.erase(holder);
    replies_.erase(holder);
  }
  void release_reply(char holder) {
    places_[holder].release_reply();
    replies_.erase(holder);
  }
  void release_body(char holder) { places_[holder].release_body(); }
  bool may_take_more(char holder) {
    return places_[holder].may_take_more([this, holder] { resumed_ += holder; });
  }
  AddressLedger::Place& place(char holder) { return places_.at(holder); }
  FakeSeat& seat(char holder) { return *seats_.at(holder); }
  AddressLedger& ledger() { return *ledger_; }
  void let_pass(std::chrono::steady_clock::duration time) { now_ += time; }

  const std::string& closed() const { return closed_; }
  const std::string& resumed() const { return resumed_; }
  int given_back() const { return given_back_; }
  int room_came() const { return room_came_; }
  std::size_t held() const { return ledger_->held(); }

 private:
  const std::string one_address_;
  AddressLedger::Clock::time_point now_{};
  std::string closed_;
  std::string resumed_;
  int given_back_ = 0;
  int room_came_ = 0;
  std::shared_ptr<AddressLedger> ledger_;
  std::map<char, std::shared_ptr<FakeSeat>> seats_;
  // The texts the connections send, as their replies keep them.
  std::map<char, SharedText> replies_;
  std::map<char, AddressLedger::Place> places_;
};

TEST(AddressLedger, PastTheTotalTheHeaviestStalledHolderIsClosed) {
  const CloseCase cases[] = {
      {"the heaviest of those stalled goes, not the one that grew past the total",
       10 * mib,
       {{Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 4 * mib}, {Step::body, 'c', mib}, {Step::stall},
        {Step::reply, 'd', 3 * mib}},
       "b",
       7 * mib},
      {"a holder whose client takes its reply is never chosen, however much it holds",
       10 * mib,
       {{Step::reply, 'a', 5 * mib}, {Step::reply, 'b', 3 * mib}, {Step::reply, 'c', mib}, {Step::stall},
        {Step::progress, 'a'}, {Step::reply, 'd', 3 * mib}},
       "b",
       9 * mib},
      {"a client that sends its request makes progress as well",
       12 * mib,
       {{Step::body, 'a', 6 * mib}, {Step::reply, 'b', 5 * mib}, {Step::stall}, {Step::progress, 'a'},
        {Step::body, 'a', 7 * mib}, {Step::reply, 'c', 3 * mib}},
       "b",
       10 * mib},
      {"a stalled holder within an equal part of the total is spared; the heaviest goes once it stalls",
       10 * mib,
       {{Step::reply, 'a', 8 * mib}, {Step::call, 'b', mib}, {Step::body, 'c', 2 * mib}, {Step::progress, 'c'},
        {Step::stall}},
       "a",
       3 * mib},
      {"a call waiting for its turn or being answered waits for the server, and never stalls",
       10 * mib,
       {{Step::reply, 'a', 6 * mib}, {Step::call, 'b', 3 * mib}, {Step::call, 'c', 4 * mib}, {Step::stall}},
       "a",
       7 * mib},
      {"a body that the server reads no further waits for it, and never stalls",
       8 * mib,
       {{Step::reply, 'a', 5 * mib}, {Step::body, 'b', 5 * mib}, {Step::more, 'b'}, {Step::wait},
        {Step::progress, 'a'}, {Step::look}},
       "",
       10 * mib},
      {"a player who pauses over his own view is spared while another address holds more than its part",
       10 * mib,
       {{Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 3 * mib}, {Step::reply, 'c', 3 * mib},
        {Step::reply, 'p', 3 * mib}, {Step::wait}, {Step::progress, 'a'}, {Step::progress, 'b'},
        {Step::progress, 'c'}, {Step::look}},
       "",
       12 * mib,
       "abc"},
      {"a connection that holds nothing gives no room, and is never closed",
       4 * mib,
       {{Step::join, 'i', 0}, {Step::call, 'a', 5 * mib}, {Step::stall}},
       "",
       5 * mib,
       "ai"},
      {"of an address past its part, the heaviest of its clients that stalled goes",
       10 * mib,
       {{Step::reply, 'a', 2 * mib}, {Step::reply, 'b', 4 * mib}, {Step::reply, 'c', 3 * mib},
        {Step::reply, 'p', 3 * mib}, {Step::wait}, {Step::progress, 'c'}, {Step::look}},
       "b",
       8 * mib,
       "abc"},
      {"while every holder makes progress none goes, past the total too, until they stall",
       10 * mib,
       {{Step::reply, 'a', 6 * mib}, {Step::body, 'b', 6 * mib}, {Step::reply, 'c', mib}},
       "",
       13 * mib},
      {"once they stall, the heaviest go until the total is met",
       10 * mib,
       {{Step::reply, 'a', 6 * mib}, {Step::body, 'b', 7 * mib}, {Step::progress, 'b'}, {Step::reply, 'c', mib},
        {Step::stall}},
       "b",
       7 * mib},
      {"of holdings alike, the one furthest behind goes",
       10 * mib,
       {{Step::reply, 'a', 3 * mib}, {Step::stall}, {Step::reply, 'b', 3 * mib}, {Step::reply, 'c', 3 * mib},
        {Step::stall}, {Step::reply, 'd', 3 * mib}},
       "a",
       9 * mib},
      {"a reader a few bytes heavier than the holders that stalled is spared",
       8 * mib,
       {{Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 3 * mib}, {Step::stall}, {Step::progress, 'c'},
        {Step::reply, 'c', 3 * mib + 100}},
       "a",
       6 * mib + 100},
      {"one that grew past the total alone goes once it stalls; an idle socket counts nothing",
       4 * mib,
       {{Step::join, 'a', 6 * mib}, {Step::body, 'b', 5 * mib}, {Step::progress, 'b'}, {Step::stall}},
       "b",
       0},
      {"three readers of one view hold it once",
       10 * mib,
       {{Step::shared_reply, 'a', 4 * mib}, {Step::shared_reply, 'b', 4 * mib}, {Step::shared_reply, 'c', 4 * mib},
        {Step::stall}},
       "",
       4 * mib},
      {"three readers of three views of that size hold three",
       10 * mib,
       {{Step::reply, 'a', 4 * mib}, {Step::reply, 'b', 4 * mib}, {Step::reply, 'c', 4 * mib}, {Step::stall}},
       "a",
       8 * mib},
      {"the buffers the system keeps beside a reply count with it",
       9 * mib,
       {{Step::join, 'a', 2 * mib}, {Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 4 * mib},
        {Step::reply, 'c', mib}, {Step::stall}},
       "a",
       5 * mib},
  };
  for (const CloseCase& close : cases) {
    Connections connections(close.total, std::string(close.one_address));
    for (const Step& step : close.steps) connections.take(step);
    EXPECT_EQ(connections.closed(), close.closed) << close.what;
    EXPECT_EQ(connections.held(), close.held_after) << close.what;
  }
}

TEST(AddressLedger, RepliesReleasedAndConnectionsGoneCountNothing) {
  Connections connections(64 * mib);
  connections.take({Step::join, 'a', mib});
  connections.take({Step::body, 'a', 2 * mib});
  EXPECT_EQ(connections.held(), 2 * mib);
  connections.release_body('a');
  connections.take({Step::shared_reply, 'a', 3 * mib});
  connections.take({Step::shared_reply, 'b', 3 * mib});
  connections.take({Step::reply, 'c', 2 * mib});
  EXPECT_EQ(connections.held(), 6 * mib);
  connections.release_reply('a');
  EXPECT_EQ(connections.held(), 5 * mib);
  connections.leave('b');
  EXPECT_EQ(connections.held(), 2 * mib);
  connections.leave('c');
  EXPECT_EQ(connections.held(), 0u);
}

// Past the total, a request of an address that holds more than its part
// takes in no more until room comes, however fast its client sends: room
// in the total, or its own address back within its part.
TEST(AddressLedger, PastTheTotalARequestOfAnAddressPastItsPartWaitsForRoom) {
  Connections connections(8 * mib, "bd");
  connections.take({Step::reply, 'a', 5 * mib});
  connections.take({Step::body, 'b', 3 * mib});
  EXPECT_TRUE(connections.may_take_more('b')) << "within the total";
  connections.take({Step::body, 'b', 4 * mib});
  EXPECT_TRUE(connections.may_take_more('b')) << "past it, within an equal part";
  connections.take({Step::body, 'c', mib});
  EXPECT_FALSE(connections.may_take_more('b')) << "past it, beyond an equal part";
  EXPECT_TRUE(connections.may_take_more('c')) << "past it, within an equal part";
  connections.take({Step::reply, 'd', mib});
  connections.take({Step::body, 'c', 2 * mib});
  EXPECT_EQ(connections.resumed(), "") << "still past the total and the part";
  connections.release_reply('d');
  EXPECT_EQ(connections.resumed(), "") << "its address still past its part";
  connections.release_reply('a');
  EXPECT_EQ(connections.resumed(), "b") << "back within the total";
  EXPECT_EQ(connections.closed(), "");

  Connections own_room(8 * mib, "bd");
  own_room.take({Step::reply, 'a', 5 * mib});
  own_room.take({Step::body, 'b', 2 * mib});
  own_room.take({Step::reply, 'd', 2 * mib});
  own_room.take({Step::body, 'c', 2 * mib});
  EXPECT_FALSE(own_room.may_take_more('b'));
  own_room.release_reply('d');
  EXPECT_EQ(own_room.resumed(), "b") << "its address back within its part, past the total still";
}

// Past the total, a call builds its reply at once if its address holds no
// more than its part; one of a heavier address waits, and the lines are
// told when something is freed, so that they look again.
TEST(AddressLedger, PastTheTotalOnlyACallOfAnAddressPastItsPartWaitsToBuild) {
  Connections connections(8 * mib);
  const Asker heavy = connections.address_of('a');
  const Asker player = connections.address_of('p');
  const Asker newcomer = connections.address_of('n');
  connections.take({Step::reply, 'a', 5 * mib});
  EXPECT_TRUE(connections.ledger().may_build(heavy)) << "within the total";
  connections.take({Step::reply, 'b', 4 * mib});
  connections.take({Step::call, 'p', 100});
  EXPECT_FALSE(connections.ledger().may_build(heavy));
  EXPECT_TRUE(connections.ledger().may_build(player)) << "an address within its part";
  EXPECT_TRUE(connections.ledger().may_build(newcomer)) << "an address that holds nothing";
  connections.take({Step::progress, 'a'});
  EXPECT_EQ(connections.room_came(), 0) << "nothing freed";
  connections.release_reply('b');
  EXPECT_EQ(connections.room_came(), 1);
  connections.release_body('p');
  EXPECT_EQ(connections.room_came(), 1) << "told once, and not again until a call waits";
  EXPECT_TRUE(connections.ledger().may_build(heavy)) << "back within the total";
}

// Free memory goes back whenever holdings are freed in bulk: a request's
// body goes, a reply goes once sent, or a connection that held anything
// leaves or is closed and gone; not for a connection that held nothing as
// it left, nor for a reply that another still holds.
TEST(AddressLedger, FreeMemoryGoesBackAsHoldingsAreFreedInBulk) {
  Connections connections(8 * mib);
  connections.take({Step::join, 'a', 0});
  connections.leave('a');
  EXPECT_EQ(connections.given_back(), 0) << "a connection that held nothing";
  connections.take({Step::reply, 'b', mib});
  connections.release_reply('b');
  EXPECT_EQ(connections.given_back(), 1) << "a reply sent whole";
  connections.leave('b');
  EXPECT_EQ(connections.given_back(), 1) << "a connection whose reply went before it";
  connections.take({Step::shared_reply, 'g', mib});
  connections.take({Step::shared_reply, 'h', mib});
  connections.release_reply('g');
  EXPECT_EQ(connections.given_back(), 1) << "a reply that another connection still sends";
  connections.release_reply('h');
  EXPECT_EQ(connections.given_back(), 2) << "the last of a shared reply";
  connections.take({Step::call, 'c', mib});
  connections.release_body('c');
  EXPECT_EQ(connections.given_back(), 3) << "a call answered";
  connections.release_body('c');
  EXPECT_EQ(connections.given_back(), 3) << "nothing more to free";
  connections.take({Step::call, 'd', mib});
  connections.leave('d');
  EXPECT_EQ(connections.given_back(), 4) << "a connection that left with its call";
  connections.take({Step::reply, 'e', 5 * mib});
  connections.take({Step::stall});
  connections.take({Step::reply, 'f', 5 * mib});
  ASSERT_EQ(connections.closed(), "e");
  EXPECT_EQ(connections.given_back(), 4) << "closed, but not yet gone";
  connections.leave('e');
  EXPECT_EQ(connections.given_back(), 5) << "closed and gone";
}

// What connections hold for their clients is memory in use: memory that
// goes back meanwhile is judged without it.
TEST(AddressLedger, WhatConnectionsHoldIsNotTakenForMemoryKeptFree) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  Connections connections(std::size_t{1} << 30);
  connections.take({Step::join, 'a', 0});
  testing_support::expect_what_work_holds_not_taken_for_kept(
      [&](std::size_t bytes) { connections.place('a').hold_body(bytes); },
      [&] { connections.release_body('a'); });
}

// Work that waits for room never waits for other work that waits: past the
// total, a body goes on while nothing the connections hold would give room
// back of itself, and waits once a call to be answered would.
TEST(AddressLedger, ARequestWaitsForRoomOnlyWhileRoomWillCome) {
  Connections connections(8 * mib);
  connections.take({Step::body, 'a', 9 * mib});
  EXPECT_TRUE(connections.may_take_more('a')) << "bodies alone hold the total";
  connections.take({Step::call, 'b', 0});
  EXPECT_FALSE(connections.may_take_more('a')) << "a call will be answered";
  connections.release_body('b');
  connections.take({Step::reply, 'b', 100});
  EXPECT_EQ(connections.resumed(), "") << "a reply will be sent";
  connections.release_reply('b');
  EXPECT_EQ(connections.resumed(), "a") << "the call was answered and its reply sent, and gave back nothing";
  EXPECT_EQ(connections.closed(), "");
}

// Only a client that falls behind of its own accord stalls: not while it
// waits for room, nor for its call to be answered, and its time runs on
// from where it stood when it goes on.
TEST(AddressLedger, WaitingForTheServerIsNoStall) {
  Connections connections(4 * mib);
  connections.take({Step::reply, 'a', 3 * mib});
  connections.take({Step::body, 'b', 3 * mib});
  ASSERT_FALSE(connections.may_take_more('b'));
  connections.take({Step::call, 'c', mib});
  connections.take({Step::wait});
  connections.take({Step::look});
  EXPECT_EQ(connections.closed(), "a");
  connections.leave('a');
  ASSERT_EQ(connections.resumed(), "b");
  connections.take({Step::reply, 'c', 3 * mib});
  connections.take({Step::reply, 'd', 3 * mib});
  connections.take({Step::look});
  EXPECT_EQ(connections.closed(), "a") << "its time starts when it goes on, or once it is answered";
  connections.take({Step::wait});
  connections.take({Step::look});
  EXPECT_EQ(connections.closed(), "acb") << "once they fall behind: the heaviest, then the oldest of two alike";
}

// A client's pace over the window, as the cap sees it: one that moves its
// bytes slower than the least rate stalls however long it keeps trickling,
// and one at the least rate, taking its reply in the pieces the server sees,
// or much faster with a pause, never does; time it spends idle or waiting
// for the server costs it nothing.
TEST(AddressLedger, AClientSlowerThanTheLeastRateStallsHoweverLongItTrickles) {
  struct Pace {
    std::string_view what;
    // Bytes moved at each tick, and ticks between.
    std::size_t bytes;
    std::chrono::milliseconds every;
    std::chrono::seconds for_how_long;
    bool stalls;
  };
  const Pace paces[] = {
      {"a byte a second", 1, 1s, 120s, true},
      {"a tenth of the least rate", least_rate / 10, 1s, 120s, true},
      {"a piece of 16 KiB each 16 s, the least rate as the server sees a reader", 16 * 1024, 16s, 120s, false},
      {"a phone reading 50 KB/s", 5'000, 100ms, 120s, false},
  };
  // A newcomer of the address, which holds its one place, finds the
  // connection stalled, and it gives way.
  const PlaceBounds one_place{.places = 64, .per_address = 1, .past_the_cap = 0, .light_below = 0};
  for (const Pace& pace : paces) {
    Connections connections(64 * mib, "ab");
    const auto stalled = [&] {
      return connections.ledger().make_room_for(connections.address_of('b'), one_place) == AddressLedger::Room::made;
    };
    connections.take({Step::reply, 'a', mib});
    bool gave_way = false;
    for (auto time = 0ms; time < pace.for_how_long && !gave_way; time += pace.every) {
      connections.place('a').moved(pace.bytes);
      // Looked at just before it moves again, when it is furthest behind.
      connections.let_pass(pace.every - 1ms);
      gave_way = stalled();
      connections.let_pass(1ms);
    }
    EXPECT_EQ(gave_way, pace.stalls) << pace.what;
  }

  Connections connections(64 * mib, "ab");
  const auto stalled = [&] {
    return connections.ledger().make_room_for(connections.address_of('b'), one_place) == AddressLedger::Room::made;
  };
  connections.take({Step::reply, 'a', mib});
  connections.place('a').moved(16 * 1024);
  connections.place('a').idle();
  connections.let_pass(10 * rate_window);
  // Neither idle nor stalled: it does not give way.
  connections.seat('a').begin_unheard();
  connections.place('a').began();
  connections.let_pass(rate_window);
  EXPECT_FALSE(stalled()) << "idle for long, then a head begun just now";
  connections.place('a').waits_for_server();
  connections.let_pass(10 * rate_window);
  EXPECT_FALSE(stalled()) << "waiting for its call to be answered";
  connections.take({Step::reply, 'a', mib});
  connections.let_pass(paid_ahead + 1ms);
  EXPECT_TRUE(stalled()) << "nothing taken of its reply since, all its time spent";
}

// Who gives way for a newcomer. Each connection is named by a letter and
// belongs to the address its case gives it; what each does is told by its
// state: idle since a time, taking its reply at its pace, stalled, or
// waiting for the server.
TEST(AddressLedger, ANewcomerTakesTheRoomOfStalledAndIdleConnectionsNeverOfOneThatKeepsItsPace) {
  enum class Doing { idle, reading, stalled, waiting };
  struct Held {
    char name;
    char address;
    Doing doing;
    // For the idle, how long ago they went idle, in seconds.
    int idle_for = 0;
  };
  struct PlaceCase {
    std::string_view what;
    std::vector<Held> held;
    char newcomer;
    std::string closed;
    AddressLedger::Room room;
  };
  using enum Doing;
  const PlaceBounds bounds{.places = 4, .per_address = 3, .past_the_cap = 1, .light_below = 2};
  const PlaceCase cases[] = {
      {"below the cap, a place is free", {{'a', 'x', reading}, {'b', 'y', reading}}, 'p', "", AddressLedger::Room::made},
      {"the longest idle gives way, of whatever address holds at least an equal part",
       {{'a', 'x', idle, 5}, {'b', 'x', reading}, {'c', 'y', idle, 9}, {'d', 'z', reading}},
       'p', "c", AddressLedger::Room::made},
      {"the idle connection of an address within its equal part is spared",
       {{'a', 'x', reading}, {'b', 'x', reading}, {'c', 'x', reading}, {'d', 'p', idle, 9}},
       'y', "", AddressLedger::Room::made},
      {"a newcomer as heavy as any takes an idle place of an address as light as its own",
       {{'a', 'x', idle, 3}, {'b', 'y', idle, 4}, {'c', 'z', idle, 5}, {'d', 'p', waiting}},
       'p', "c", AddressLedger::Room::made},
      {"with none idle and no place past the cap, a stalled connection gives way, of any address",
       {{'a', 'x', reading}, {'b', 'x', reading}, {'c', 'y', stalled}, {'d', 'z', waiting}, {'e', 'w', waiting}},
       'p', "c", AddressLedger::Room::made},
      {"every address tied for the most places may give way, not only the first",
       {{'a', 'x', reading}, {'b', 'x', waiting}, {'c', 'y', reading}, {'d', 'y', stalled}, {'e', 'z', waiting}},
       'p', "d", AddressLedger::Room::made},
      {"of those stalled, the one of the address holding the most places goes",
       {{'a', 'x', stalled}, {'b', 'y', stalled}, {'c', 'y', reading}, {'d', 'z', waiting}, {'e', 'w', waiting}},
       'p', "b", AddressLedger::Room::made},
      {"a place past the cap goes to a light newcomer before a stalled client is closed",
       {{'a', 'x', reading}, {'b', 'x', reading}, {'c', 'y', stalled}, {'d', 'z', waiting}},
       'p', "", AddressLedger::Room::made},
      {"a newcomer lighter than the heaviest takes a place past the cap",
       {{'a', 'x', reading}, {'b', 'x', waiting}, {'c', 'y', waiting}, {'d', 'p', reading}},
       'p', "", AddressLedger::Room::made},
      {"one as heavy as the heaviest waits, and is never refused",
       {{'a', 'x', reading}, {'b', 'x', waiting}, {'c', 'p', waiting}, {'d', 'p', reading}},
       'p', "", AddressLedger::Room::none_yet},
      {"past the places past the cap, a light one waits too",
       {{'a', 'x', reading}, {'b', 'x', waiting}, {'c', 'y', waiting}, {'d', 'z', reading}, {'e', 'w', reading}},
       'p', "", AddressLedger::Room::none_yet},
      {"an address that holds its share makes room among its own, the idle first",
       {{'a', 'x', stalled}, {'b', 'x', idle, 1}, {'c', 'x', reading}, {'d', 'y', idle, 9}},
       'x', "b", AddressLedger::Room::made},
      {"and then its own stalled",
       {{'a', 'x', stalled}, {'b', 'x', reading}, {'c', 'x', reading}, {'d', 'y', idle, 9}},
       'x', "a", AddressLedger::Room::made},
      {"a connection idle only a moment, as between its connect and its request, is spared",
       {{'a', 'x', idle, 0}, {'b', 'x', reading}, {'c', 'x', reading}, {'d', 'y', idle, 9}},
       'x', "", AddressLedger::Room::none_yet},
      {"or it waits",
       {{'a', 'x', waiting}, {'b', 'x', reading}, {'c', 'x', reading}, {'d', 'y', stalled}},
       'x', "", AddressLedger::Room::none_yet},
  };
  for (const PlaceCase& place : cases) {
    SCOPED_TRACE(place.what);
    const auto address = [](char name) { return testing_support::address_ending_in(static_cast<std::uint8_t>(name)); };
    // The places outlive the ledger's handle, and ask the clock as they go.
    AddressLedger::Clock::time_point now{};
    std::string closed;
    std::vector<std::shared_ptr<FakeSeat>> seats;
    std::vector<AddressLedger::Place> places;
    auto ledger = std::make_shared<AddressLedger>(
        LedgerBounds{.held_bytes = 64 * mib, .least_rate = least_rate, .rate_window = rate_window, .paid_ahead = paid_ahead}, [] {}, [] {},
        [&now] { return now; });
    // Every connection joins long ago; the stalled begin a request then and
    // send nothing more; the idle go idle at their time, the readers take a
    // piece of their reply just now, and the others wait for the server.
    for (const Held& held : place.held) {
      seats.push_back(std::make_shared<FakeSeat>(held.name, closed));
      places.emplace_back(ledger, address(held.address), 0, seats.back());
    }
    const auto at_second = [&](int second) { return AddressLedger::Clock::time_point{} + std::chrono::seconds(second); };
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (place.held[i].doing == stalled) places[i].began();
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
      const Held& held = place.held[i];
      now = at_second(100 - held.idle_for);
      if (held.doing == idle) places[i].idle();
      if (held.doing == reading) places[i].moved(16 * 1024);
      if (held.doing == waiting) places[i].waits_for_server();
    }
    now = at_second(100);
    EXPECT_EQ(ledger->make_room_for(address(place.newcomer), bounds), place.room);
    EXPECT_EQ(closed, place.closed);
  }
}

// While newcomers wait for a place, a connection that goes idle, or leaves,
// says a place may be free, so that they need not wait for the next look.
TEST(AddressLedger, WhileNewcomersWaitAConnectionGoingIdleOrLeavingSaysAPlaceMayFree) {
  Connections connections(64 * mib);
  int told = 0;
  connections.ledger().call_when_a_place_may_free([&told] { ++told; });
  connections.take({Step::reply, 'a', mib});
  connections.take({Step::reply, 'b', mib});
  connections.place('a').idle();
  EXPECT_EQ(told, 0) << "nobody waits";
  connections.ledger().newcomers_wait(true);
  connections.place('b').idle();
  EXPECT_EQ(told, 1) << "gone idle";
  connections.place('b').began();
  EXPECT_EQ(told, 1) << "a request begun frees nothing";
  connections.leave('a');
  EXPECT_EQ(told, 2) << "gone";
  connections.ledger().newcomers_wait(false);
  connections.leave('b');
  EXPECT_EQ(told, 2) << "nobody waits any more";
}

// An idle connection the ledger would close may have begun a request since
// it last heard: it says so, and the next gives way instead.
TEST(AddressLedger, AConnectionThatBeganARequestUnheardDoesNotGiveWayForIdle) {
  Connections connections(64 * mib);
  for (const char name : {'a', 'b'}) {
    connections.take({Step::join, name, 0});
    connections.place(name).idle();
    connections.let_pass(1s);
  }
  connections.seat('a').begin_unheard();
  const PlaceBounds bounds{.places = 2, .per_address = 2, .past_the_cap = 0, .light_below = 0};
  EXPECT_EQ(connections.ledger().make_room_for(connections.address_of('p'), bounds), AddressLedger::Room::made);
  EXPECT_EQ(connections.closed(), "b");
  EXPECT_EQ(connections.ledger().places_of(connections.address_of('b')), 0u) << "its place is free at once";
  EXPECT_FALSE(connections.ledger().close_longest_idle([] {})) << "a is not idle, b is gone";
}

}  // namespace
}  // namespace veldmark
