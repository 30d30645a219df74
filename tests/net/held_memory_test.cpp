#include "net/held_memory.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veldmark {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

// One step of a connection: it joins with what its socket may keep beside
// a reply, takes in a request, or holds a reply of its own text or of the
// text that every step marked `shared` holds too.
struct Step {
  enum Kind { join, request, reply, shared_reply } kind;
  char holder;
  std::size_t bytes;
};

struct DropCase {
  std::string_view what;
  std::size_t total;
  std::vector<Step> steps;
  std::string dropped;
  std::size_t held_after;
};

class Connections {
 public:
  explicit Connections(std::size_t total)
      : memory_(std::make_shared<HeldMemory>(total, [this] { ++given_back_; })) {}

  void take(const Step& step) {
    if (step.kind == Step::join) {
      join(step.holder, step.bytes);
      return;
    }
    if (!places_.contains(step.holder)) join(step.holder, 0);
    HeldMemory::Place& place = places_[step.holder];
    if (step.kind == Step::request) return place.hold_request(step.bytes);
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

  void join(char holder, std::size_t socket_bytes) {
    places_[holder] = HeldMemory::Place(memory_, socket_bytes, [this, holder] { dropped_ += holder; });
  }

  const std::string& dropped() const { return dropped_; }
  int given_back() const { return given_back_; }
  std::size_t held() const { return memory_->held(); }

 private:
  std::string dropped_;
  int given_back_ = 0;
  std::shared_ptr<HeldMemory> memory_;
  // The texts the connections send, as their replies keep them.
  std::map<char, SharedText> replies_;
  std::map<char, HeldMemory::Place> places_;
};

TEST(HeldMemory, PastTheTotalTheHeaviestOtherHolderIsDropped) {
  const DropCase cases[] = {
      {"the heaviest goes, not the one that grew past the total",
       10 * mib,
       {{Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 4 * mib}, {Step::request, 'c', mib}, {Step::reply, 'd', 3 * mib}},
       "b",
       7 * mib},
      {"of holdings within a send buffer of each other the oldest goes, though a later one is a little longer",
       8 * mib,
       {{Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 3 * mib + 100}, {Step::reply, 'c', 3 * mib + 10}},
       "a",
       6 * mib + 110},
      {"the one that grew goes itself when no other holds anything; an idle socket counts nothing",
       4 * mib,
       {{Step::join, 'a', 6 * mib}, {Step::request, 'b', 5 * mib}},
       "b",
       0},
      {"three readers of one view hold it once",
       10 * mib,
       {{Step::shared_reply, 'a', 4 * mib}, {Step::shared_reply, 'b', 4 * mib}, {Step::shared_reply, 'c', 4 * mib}},
       "",
       4 * mib},
      {"three readers of three views of that size hold three",
       10 * mib,
       {{Step::reply, 'a', 4 * mib}, {Step::reply, 'b', 4 * mib}, {Step::reply, 'c', 4 * mib}},
       "a",
       8 * mib},
      {"the buffers the system keeps beside a reply count with it",
       9 * mib,
       {{Step::join, 'a', 2 * mib}, {Step::reply, 'a', 3 * mib}, {Step::reply, 'b', 4 * mib}, {Step::reply, 'c', mib}},
       "a",
       5 * mib},
  };
  for (const DropCase& drop : cases) {
    Connections connections(drop.total);
    for (const Step& step : drop.steps) connections.take(step);
    EXPECT_EQ(connections.dropped(), drop.dropped) << drop.what;
    EXPECT_EQ(connections.held(), drop.held_after) << drop.what;
  }
}

TEST(HeldMemory, RepliesReleasedAndConnectionsGoneCountNothing) {
  Connections connections(64 * mib);
  connections.take({Step::join, 'a', mib});
  connections.take({Step::request, 'a', 2 * mib});
  EXPECT_EQ(connections.held(), 2 * mib);
  connections.take({Step::request, 'a', 0});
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

// Memory goes back to the system once connections that went holding
// replies freed much, not after every connection, nor for replies read,
// nor while those left hold more than half the total, when what went is
// taken again at once.
TEST(HeldMemory, FreeMemoryGoesBackOnceMuchWasFreed) {
  constexpr std::size_t reply = 5 * mib;
  static_assert(3 * reply < HeldMemory::freed_before_giving_back && 4 * reply >= HeldMemory::freed_before_giving_back);
  Connections connections(64 * mib);
  for (char name = 'a'; name < 'a' + 10; ++name) {
    connections.take({Step::reply, name, reply});
    connections.release_reply(name);
    connections.leave(name);
  }
  EXPECT_EQ(connections.given_back(), 0) << "replies read";
  for (char name = 'a'; name < 'a' + 4; ++name) connections.take({Step::reply, name, reply});
  for (char name = 'a'; name < 'a' + 3; ++name) connections.leave(name);
  EXPECT_EQ(connections.given_back(), 0) << "three unread replies";
  connections.leave('d');
  EXPECT_EQ(connections.given_back(), 1) << "four unread replies";
  // Those dropped count once they are gone.
  Connections dropping(8 * mib);
  for (char name = 'a'; name < 'a' + 5; ++name) dropping.take({Step::reply, name, reply});
  EXPECT_EQ(dropping.dropped(), "abcd");
  EXPECT_EQ(dropping.given_back(), 0);
  dropping.leave('a');
  EXPECT_EQ(dropping.given_back(), 0) << "the one left holds more than half the total";
  dropping.release_reply('e');
  dropping.leave('b');
  EXPECT_EQ(dropping.given_back(), 1);
}

}  // namespace
}  // namespace veldmark
