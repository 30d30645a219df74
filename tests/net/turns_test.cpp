#include "net/turns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veldmark {
namespace {

const boost::asio::ip::address first_address = boost::asio::ip::make_address("127.0.0.2");
const boost::asio::ip::address second_address = boost::asio::ip::make_address("127.0.0.3");

TEST(Turns, NoMoreThanThePlacesRunAndTheRestStartInTheOrderTheyCame) {
  Turns turns({.places = 2, .waiting_per_address = 8, .waiting_in_all = 8});
  std::vector<std::string> started;
  const auto enter = [&](std::string name) {
    turns.enter(first_address, [&started, name] { started.push_back(name); });
  };
  enter("a");
  enter("b");
  enter("c");
  enter("d");
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
  turns.leave();
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c"}));
  turns.leave();
  turns.leave();
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c", "d"}));
  // Of the two running, one has left.
  enter("e");
  enter("f");
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // Closed, the work in line and any that comes later never starts.
  turns.close();
  turns.leave();
  enter("g");
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(Turns, TheLineIsBoundedForEachAddressAndInAll) {
  Turns turns({.places = 1, .waiting_per_address = 2, .waiting_in_all = 3});
  int started = 0;
  const auto enter = [&](const boost::asio::ip::address& asker) {
    return turns.enter(asker, [&started] { ++started; }).has_value();
  };
  EXPECT_TRUE(enter(first_address));
  EXPECT_TRUE(enter(first_address));
  EXPECT_TRUE(enter(first_address));
  EXPECT_FALSE(enter(first_address)) << "past the address's share";
  EXPECT_TRUE(enter(second_address));
  EXPECT_FALSE(enter(second_address)) << "past the whole line";
  // A place taken from the line makes room in it.
  turns.leave();
  EXPECT_TRUE(enter(second_address));
  EXPECT_EQ(started, 2);
}

TEST(Turns, WorkWithdrawnFromTheLineNeverStartsAndLetsGoOfWhatItHeldAtOnce) {
  Turns turns({.places = 1, .waiting_per_address = 8, .waiting_in_all = 8});
  std::vector<std::string> started;
  const auto running = turns.enter(first_address, [&] { started.push_back("running"); });
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = held;
  const auto withdrawn =
      turns.enter(first_address, [&started, held = std::move(held)] { started.push_back("withdrawn"); });
  turns.enter(first_address, [&] { started.push_back("next"); });
  ASSERT_TRUE(withdrawn.has_value());
  turns.withdraw(*withdrawn);
  EXPECT_TRUE(watched.expired());
  turns.leave();
  EXPECT_EQ(started, (std::vector<std::string>{"running", "next"}));
  // Work that has started is no longer in line: withdrawing it takes out no other.
  turns.enter(first_address, [&] { started.push_back("last"); });
  turns.withdraw(*running);
  turns.leave();
  EXPECT_EQ(started, (std::vector<std::string>{"running", "next", "last"}));
}

}  // namespace
}  // namespace veldmark
