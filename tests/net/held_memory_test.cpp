#include "net/held_memory.h"

#include <gtest/gtest.h>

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

constexpr std::size_t mib = std::size_t{1} << 20;

// One step of the connections or of time: a connection joins with what its
// socket may keep beside a reply, takes in a request's body, asks whether it
// may take in more of it, parses it into a call that waits for its turn,
// holds a reply of its own text or of the text that every step marked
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

const Asker& address_of(char holder, std::string_view one_address) {
  static const Asker shared = testing_support::address_ending_in(0);
  static const auto own = [] {
    std::map<char, Asker> addresses;
    for (int holder = 'a'; holder <= 'z'; ++holder) {
      addresses[static_cast<char>(holder)] = testing_support::address_ending_in(static_cast<std::uint8_t>(holder));
    }
    return addresses;
  }();
  return one_address.contains(holder) ? shared : own.at(holder);
}

class Connections {
 public:
  explicit Connections(std::size_t total, std::string one_address = "")
      : one_address_(std::move(one_address)),
        memory_(std::make_shared<HeldMemory>(
            total, [this] { ++given_back_; }, [this] { ++room_for_replies_; }, [this] { return now_; })) {}

  void take(const Step& step) {
    switch (step.kind) {
      case Step::join:
        return join(step.holder, step.bytes);
      case Step::stall:
        now_ += HeldMemory::progress_window;
        return memory_->close_stalled();
      case Step::wait:
        now_ += HeldMemory::progress_window;
        return;
      case Step::look:
        return memory_->close_stalled();
      default:
        break;
    }
    if (!places_.contains(step.holder)) join(step.holder, 0);
    HeldMemory::Place& place = places_[step.holder];
    if (step.kind == Step::progress) return place.progressed();
    if (step.kind == Step::body) return place.hold_body(step.bytes);
    if (step.kind == Step::more) return (void)may_take_more(step.holder);
    if (step.kind == Step::call) return place.hold_call(step.bytes);
    SharedText& text = replies_[step.holder];
    text = std::string(step.bytes, step.kind == Step::shared_reply ? '*' : step.holder);
    place.hold_reply(text);
  }

  void leave(char holder) {
    places_.erase(holder);
    replies_.erase(holder);
  }
  void release_reply(char holder) {
    places_[holder].release_reply();
    replies_.erase(holder);
  }
  void release_request(char holder) { places_[holder].release_request(); }
  bool may_take_more(char holder) {
    return places_[holder].may_take_more([this, holder] { resumed_ += holder; });
  }

  void join(char holder, std::size_t socket_bytes) {
    places_[holder] = HeldMemory::Place(memory_, address_of(holder, one_address_), socket_bytes,
                                        [this, holder] { closed_ += holder; });
  }

  bool room_for_replies() { return memory_->room_for_replies(); }
  bool stalled(char holder) { return places_[holder].stalled(); }

  const std::string& closed() const { return closed_; }
  const std::string& resumed() const { return resumed_; }
  int given_back() const { return given_back_; }
  int room_for_replies_told() const { return room_for_replies_; }
  std::size_t held() const { return memory_->held(); }

 private:
  const std::string one_address_;
  HeldMemory::Clock::time_point now_{};
  std::string closed_;
  std::string resumed_;
  int given_back_ = 0;
  int room_for_replies_ = 0;
  std::shared_ptr<HeldMemory> memory_;
  // The texts the connections send, as their replies keep them.
  std::map<char, SharedText> replies_;
  std::map<char, HeldMemory::Place> places_;
};

TEST(HeldMemory, PastTheTotalTheHeaviestStalledHolderIsClosed) {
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
       {{Step::reply, 'a', 8 * mib}, {Step::call, 'b', mib}, {Step::body, 'c', 2 * mib}, {Step::stall}},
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
       {{Step::reply, 'a', 6 * mib}, {Step::body, 'b', 7 * mib}, {Step::reply, 'c', mib}, {Step::stall}},
       "b",
       7 * mib},
      {"of holdings alike, the one stalled longest goes",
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
       {{Step::join, 'a', 6 * mib}, {Step::body, 'b', 5 * mib}, {Step::stall}},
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

TEST(HeldMemory, RepliesReleasedAndConnectionsGoneCountNothing) {
  Connections connections(64 * mib);
  connections.take({Step::join, 'a', mib});
  connections.take({Step::body, 'a', 2 * mib});
  EXPECT_EQ(connections.held(), 2 * mib);
  connections.release_request('a');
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

// Past the total, a request that holds more than an equal part of it takes
// in no more until room comes, however fast its client sends.
TEST(HeldMemory, PastTheTotalARequestThatHoldsMuchWaitsForRoom) {
  Connections connections(8 * mib);
  connections.take({Step::reply, 'a', 5 * mib});
  connections.take({Step::body, 'b', 3 * mib});
  EXPECT_TRUE(connections.may_take_more('b')) << "within the total";
  connections.take({Step::body, 'b', 4 * mib});
  EXPECT_TRUE(connections.may_take_more('b')) << "past it, within an equal part";
  connections.take({Step::body, 'c', mib});
  EXPECT_FALSE(connections.may_take_more('b')) << "past it, beyond an equal part";
  EXPECT_TRUE(connections.may_take_more('c')) << "past it, within an equal part";
  connections.take({Step::body, 'c', 2 * mib});
  EXPECT_EQ(connections.resumed(), "") << "still past the total";
  connections.release_reply('a');
  EXPECT_EQ(connections.resumed(), "b") << "back within the total";
  EXPECT_EQ(connections.closed(), "");
}

// Free memory goes back whenever holdings are freed in bulk: a request's
// call or body goes, a reply goes once sent, or a connection that held
// anything leaves or is closed and gone; not for a connection that held
// nothing as it left, nor for a reply that another still holds.
TEST(HeldMemory, FreeMemoryGoesBackAsHoldingsAreFreedInBulk) {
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
  connections.release_request('c');
  EXPECT_EQ(connections.given_back(), 3) << "a call answered";
  connections.release_request('c');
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
TEST(HeldMemory, WhatConnectionsHoldIsNotTakenForMemoryKeptFree) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine";
  const auto memory =
      std::make_shared<HeldMemory>(std::size_t{1} << 30, [] { return_free_memory_past_kept(); });
  HeldMemory::Place place(memory, Asker(), 0, [] {});
  testing_support::expect_what_work_holds_not_taken_for_kept([&](std::size_t bytes) { place.hold_body(bytes); },
                                                             [&] { place.release_request(); });
}

// Past the total, a call waits for room before it builds its reply; calls
// themselves take none of it, and the calls that wait are told once
// replies have gone.
TEST(HeldMemory, RepliesAreBuiltOnlyWithinTheTotal) {
  Connections connections(8 * mib);
  connections.take({Step::reply, 'a', 5 * mib});
  EXPECT_TRUE(connections.room_for_replies());
  connections.take({Step::reply, 'b', 4 * mib});
  EXPECT_FALSE(connections.room_for_replies());
  connections.take({Step::call, 'c', 6 * mib});
  connections.take({Step::progress, 'a'});
  EXPECT_EQ(connections.room_for_replies_told(), 0) << "still past the total";
  connections.release_reply('a');
  EXPECT_EQ(connections.room_for_replies_told(), 1);
  EXPECT_TRUE(connections.room_for_replies()) << "a call held beside replies within the total";
  connections.release_reply('b');
  EXPECT_EQ(connections.room_for_replies_told(), 1) << "told once, and not again until a call waits";
}

// Work that waits for room never waits for other work that waits: past the
// total, a body goes on while nothing the connections hold would give room
// back of itself, and waits once a call to be answered would.
TEST(HeldMemory, ARequestWaitsForRoomOnlyWhileRoomWillCome) {
  Connections connections(8 * mib);
  connections.take({Step::body, 'a', 9 * mib});
  EXPECT_TRUE(connections.may_take_more('a')) << "bodies alone hold the total";
  connections.take({Step::call, 'b', mib});
  EXPECT_FALSE(connections.may_take_more('a')) << "a call will be answered";
  connections.release_request('b');
  EXPECT_EQ(connections.resumed(), "a") << "the call was answered, and gave back nothing";
  EXPECT_EQ(connections.closed(), "");
}

// Only a client that stalls of its own accord stalls: not while it waits
// for room, nor for its call to be answered, and it has time again after.
TEST(HeldMemory, WaitingForTheServerIsNoStall) {
  Connections connections(4 * mib);
  connections.take({Step::reply, 'a', 3 * mib});
  connections.take({Step::body, 'b', 3 * mib});
  ASSERT_FALSE(connections.may_take_more('b'));
  connections.take({Step::call, 'c', mib});
  connections.take({Step::wait});
  EXPECT_TRUE(connections.stalled('a'));
  EXPECT_FALSE(connections.stalled('b'));
  EXPECT_FALSE(connections.stalled('c'));
  connections.release_reply('a');
  connections.release_request('c');
  ASSERT_EQ(connections.resumed(), "b");
  EXPECT_FALSE(connections.stalled('b')) << "its time starts when it goes on";
  EXPECT_FALSE(connections.stalled('c')) << "its time starts once it is answered";
  connections.take({Step::wait});
  EXPECT_TRUE(connections.stalled('b'));
  EXPECT_TRUE(connections.stalled('c'));
}

}  // namespace
}  // namespace veldmark
