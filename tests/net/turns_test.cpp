#include "net/turns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veldmark {
namespace {

const Asker first_address = remote_asker(boost::asio::ip::make_address("127.0.0.2"));
const Asker second_address = remote_asker(boost::asio::ip::make_address("127.0.0.3"));
const Asker third_address = remote_asker(boost::asio::ip::make_address("::ffff:127.0.0.4"));

// Work that notes when it starts and when it is turned away.
class Tally {
 public:
  explicit Tally(Turns& turns) : turns_(turns) {}

  bool enter(const Asker& asker, std::string name) {
    return turns_
        .enter(
            asker, [this, name] { started.push_back(name); }, [this, name] { turned_away.push_back(name); })
        .has_value();
  }

  std::vector<std::string> started;
  std::vector<std::string> turned_away;

 private:
  Turns& turns_;
};

TEST(Turns, AddressesAreTold) {
  EXPECT_NE(first_address, second_address);
  EXPECT_EQ(third_address, remote_asker(boost::asio::ip::make_address("127.0.0.4")))
      << "an IPv4 address mapped into IPv6 is the same client";
}

TEST(Turns, NoMoreThanThePlacesRunAndTheRestStartInTurnsByAddress) {
  Turns turns({.places = 2, .waiting_per_address = 8, .waiting_in_all = 8});
  Tally tally(turns);
  tally.enter(first_address, "a1");
  tally.enter(first_address, "a2");
  tally.enter(first_address, "a3");
  tally.enter(first_address, "a4");
  tally.enter(second_address, "b1");
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "a2"}));
  // The address that runs nothing goes ahead of the one that runs two.
  turns.leave(first_address);
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "a2", "b1"}));
  turns.leave(first_address);
  turns.leave(second_address);
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "a2", "b1", "a3", "a4"}));
  // Closed, the work in line and any that comes later never starts.
  tally.enter(first_address, "a5");
  turns.close();
  turns.leave(first_address);
  tally.enter(second_address, "b2");
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "a2", "b1", "a3", "a4"}));
  EXPECT_TRUE(tally.turned_away.empty());
}

TEST(Turns, AnAddressPastItsShareIsRefused) {
  Turns turns({.places = 1, .waiting_per_address = 2, .waiting_in_all = 8});
  Tally tally(turns);
  EXPECT_TRUE(tally.enter(first_address, "a1"));
  EXPECT_TRUE(tally.enter(first_address, "a2"));
  EXPECT_TRUE(tally.enter(first_address, "a3"));
  EXPECT_FALSE(tally.enter(first_address, "a4"));
  EXPECT_TRUE(tally.enter(second_address, "b1"));
  EXPECT_TRUE(tally.turned_away.empty());
}

TEST(Turns, AFullLineTurnsAwayTheNewestCallOfTheAddressHoldingTheMost) {
  Turns turns({.places = 1, .waiting_per_address = 3, .waiting_in_all = 3});
  Tally tally(turns);
  EXPECT_TRUE(tally.enter(first_address, "a1"));
  EXPECT_TRUE(tally.enter(first_address, "a2"));
  EXPECT_TRUE(tally.enter(first_address, "a3"));
  EXPECT_TRUE(tally.enter(second_address, "b1"));
  EXPECT_FALSE(tally.enter(first_address, "a4")) << "its address holds the most: the arriving call gives way";
  EXPECT_TRUE(tally.enter(third_address, "c1"));
  EXPECT_EQ(tally.turned_away, (std::vector<std::string>{"a3"}));
  turns.leave(first_address);
  turns.leave(second_address);
  turns.leave(third_address);
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "b1", "c1", "a2"}));
  EXPECT_EQ(tally.turned_away, (std::vector<std::string>{"a3"}));
}

TEST(Turns, WorkWithdrawnFromTheLineNeverStartsAndLetsGoOfWhatItHeldAtOnce) {
  Turns turns({.places = 1, .waiting_per_address = 8, .waiting_in_all = 8});
  std::vector<std::string> started;
  const auto enter = [&](std::function<void()> start) { return turns.enter(first_address, std::move(start), [] {}); };
  const auto running = enter([&] { started.push_back("running"); });
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = held;
  const auto withdrawn = enter([&started, held = std::move(held)] { started.push_back("withdrawn"); });
  enter([&] { started.push_back("next"); });
  ASSERT_TRUE(withdrawn.has_value());
  turns.withdraw(*withdrawn);
  EXPECT_TRUE(watched.expired());
  turns.leave(first_address);
  EXPECT_EQ(started, (std::vector<std::string>{"running", "next"}));
  // Work that has started is no longer in line: withdrawing it takes out no other.
  enter([&] { started.push_back("last"); });
  turns.withdraw(*running);
  turns.leave(first_address);
  EXPECT_EQ(started, (std::vector<std::string>{"running", "next", "last"}));
}

}  // namespace
}  // namespace veldmark
