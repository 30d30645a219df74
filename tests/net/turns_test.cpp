#include "net/turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_connection.h"
#include "support/manual_clock.h"

namespace veldmark {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualClock;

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
  ManualClock clock;
  Turns turns({.places = 2, .waiting_per_address = 8, .waiting_in_all = 8}, clock.time());
  Tally tally(turns);
  tally.enter(first_address, "a1");
  tally.enter(first_address, "a2");
  tally.enter(first_address, "a3");
  tally.enter(first_address, "a4");
  clock.let_pass(1s);
  tally.enter(second_address, "b1");
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "a2"}));
  // The address that has held nothing goes ahead of the one that has held four.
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

TEST(Turns, AFullLineTurnsAwayTheNewestCallOfTheAddressThatWeighsTheMost) {
  ManualClock clock;
  Turns turns({.places = 1, .waiting_per_address = 3, .waiting_in_all = 3}, clock.time());
  Tally tally(turns);
  EXPECT_TRUE(tally.enter(first_address, "a1"));
  EXPECT_TRUE(tally.enter(first_address, "a2"));
  EXPECT_TRUE(tally.enter(first_address, "a3"));
  clock.let_pass(1s);
  EXPECT_TRUE(tally.enter(second_address, "b1"));
  EXPECT_FALSE(tally.enter(first_address, "a4")) << "its address weighs the most: the arriving call gives way";
  EXPECT_TRUE(tally.enter(third_address, "c1"));
  EXPECT_EQ(tally.turned_away, (std::vector<std::string>{"a3"}));
  turns.leave(first_address);
  turns.leave(second_address);
  turns.leave(third_address);
  EXPECT_EQ(tally.started, (std::vector<std::string>{"a1", "b1", "c1", "a2"}));
  EXPECT_EQ(tally.turned_away, (std::vector<std::string>{"a3"}));
}

// However an address is refused, the refusal weighs on it: one that asks
// again and again past what the line takes goes after one that asked once.
TEST(Turns, RefusedCallsWeighOnTheirAddress) {
  struct Refusal {
    std::string_view what;
    Turns::Bounds bounds;
  };
  const Refusal refusals[] = {
      {"past its share of the line", {.places = 1, .waiting_per_address = 1, .waiting_in_all = 8}},
      {"in a full line", {.places = 1, .waiting_per_address = 8, .waiting_in_all = 2}},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    ManualClock clock;
    Turns turns(refusal.bounds, clock.time());
    Tally tally(turns);
    EXPECT_TRUE(tally.enter(third_address, "running"));
    EXPECT_TRUE(tally.enter(first_address, "a1"));
    EXPECT_TRUE(tally.enter(second_address, "b1"));
    for (int ask = 0; ask < 20; ++ask) EXPECT_FALSE(tally.enter(first_address, "refused"));
    turns.leave(third_address);
    EXPECT_EQ(tally.started, (std::vector<std::string>{"running", "b1"}));
  }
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

// The saves folder's line as a server under a flood drives it, on a clock
// of its own: every connection of the flooding addresses asks again the
// moment its call is answered, refused or turned away, so refused calls come
// back again and again while calls run, and the player at an address of his
// own asks now and then. Calls end in the order they started.
class FloodedLine {
 public:
  FloodedLine(int addresses, int connections_each) {
    for (int address = 0; address < addresses; ++address) {
      const auto source = boost::asio::ip::address_v4(0x0a000000u + static_cast<std::uint32_t>(address));
      for (int i = 0; i < connections_each; ++i) callers_.push_back({remote_asker(source)});
    }
    callers_.push_back({player_address});
  }

  void let_pass(std::chrono::milliseconds time) { clock_.let_pass(time); }

  // Every flooding connection without a call out asks again, starting from
  // one further along each time, so that none is always first to find room.
  void flood_asks_again() {
    const std::size_t flooding = callers_.size() - 1;
    for (std::size_t i = 0; i < flooding; ++i) {
      const std::size_t caller = (first_to_ask_ + i) % flooding;
      if (!callers_[caller].out) ask(caller);
    }
    first_to_ask_ = (first_to_ask_ + 1) % flooding;
  }

  // The player asks; false when his call was refused.
  bool player_asks() { return ask(callers_.size() - 1); }
  bool player_call_out() const { return callers_.back().out; }
  bool player_turned_away() const { return player_turned_away_; }

  // The oldest running call is answered, and the next in line starts.
  void answer_oldest() {
    const std::size_t caller = running_.front();
    running_.pop_front();
    callers_[caller].out = false;
    turns_.leave(callers_[caller].asker);
  }

  // How many calls have started, and whether the one that started as
  // `start` was the player's.
  std::size_t starts() const { return started_.size(); }
  bool player_started(std::size_t start) const { return started_[start] == callers_.size() - 1; }

 private:
  struct Caller {
    Asker asker;
    bool out = false;
  };

  bool ask(std::size_t caller) {
    callers_[caller].out = true;
    const auto ticket = turns_.enter(
        callers_[caller].asker,
        [this, caller] {
          running_.push_back(caller);
          started_.push_back(caller);
        },
        [this, caller] {
          callers_[caller].out = false;
          if (caller == callers_.size() - 1) player_turned_away_ = true;
        });
    if (!ticket) callers_[caller].out = false;
    return ticket.has_value();
  }

  static inline const Asker player_address = remote_asker(boost::asio::ip::make_address("192.168.1.20"));

  ManualClock clock_;
  Turns turns_{saves_folder_bounds, clock_.time()};
  std::vector<Caller> callers_;
  std::size_t first_to_ask_ = 0;
  std::deque<std::size_t> running_;
  std::vector<std::size_t> started_;
  bool player_turned_away_ = false;
};

struct Flood {
  int addresses;
  int connections_each;
  // How often a call ends: the three that run take three times as long.
  std::chrono::milliseconds answer_every;
};

TEST(Turns, APlayerWhoAsksNowAndThenGoesFirstAndIsNeverRefusedByAFlood) {
  using std::chrono::milliseconds;
  // How often refused calls come back; a real flood's come back far more often.
  constexpr milliseconds tick{10};
  // Now and then: less often than an address of the flood is served, so
  // that the time his calls ran weighs less than theirs.
  constexpr int player_every_answers = 50;
  constexpr int player_calls = 12;
  const Flood floods[] = {{16, 1, milliseconds(20)},  {40, 1, milliseconds(20)},  {64, 1, milliseconds(20)},
                          {200, 1, milliseconds(20)}, {64, 2, milliseconds(20)},  {16, 1, milliseconds(200)},
                          {40, 1, milliseconds(200)}, {64, 2, milliseconds(200)}};
  for (const Flood& flood : floods) {
    SCOPED_TRACE(std::to_string(flood.addresses) + " addresses, " + std::to_string(flood.connections_each) +
                 " each, a call ending every " + std::to_string(flood.answer_every.count()) + " ms");
    FloodedLine line(flood.addresses, flood.connections_each);
    const milliseconds player_every = player_every_answers * flood.answer_every;
    // The flood fills the line and runs a while before the player comes,
    // long enough for each of its connections to have been served about
    // twice: one never served yet has waited longer than he, and weighs as
    // little, so it would go first.
    const milliseconds before_the_player =
        std::max(milliseconds(2000), 2 * flood.addresses * flood.connections_each * flood.answer_every);
    int refused = 0;
    int not_first = 0;
    // While the player's call waits, the start that should be his.
    bool player_waits = false;
    std::size_t his_start = 0;
    for (milliseconds time{0}; time < before_the_player + player_calls * player_every; time += tick) {
      line.flood_asks_again();
      const std::size_t starts_before = line.starts();
      if (time >= before_the_player && (time - before_the_player) % player_every == milliseconds(0) &&
          !line.player_call_out()) {
        if (!line.player_asks()) ++refused;
        player_waits = line.player_call_out() && line.starts() == starts_before;
        his_start = starts_before;
      }
      if (time % flood.answer_every == milliseconds(0)) line.answer_oldest();
      if (player_waits && line.starts() > his_start) {
        if (!line.player_started(his_start)) ++not_first;
        player_waits = false;
      }
      line.let_pass(tick);
    }
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(line.player_turned_away());
    EXPECT_EQ(not_first, 0) << "times another call started ahead of the player's";
  }
}

}  // namespace
}  // namespace veldmark
