#include "shell/fair_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "memory/memory_account.h"
#include "support/askers.h"
#include "support/manual_clock.h"

namespace veldmark {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualClock;

// The askers of the cases: 'w' the window, 'a' to 'd' client addresses.
Asker asker_named(char name) {
  if (name == 'w') return Asker::window();
  return testing_support::address_ending_in(static_cast<std::uint8_t>(name));
}

// One step of a case, on pieces named by their asker and a number, "a1":
// "+a1" puts a1 in line, "?a" counts an ask of a that was refused, "~" lets
// a second pass, "> a1" says that a1 starts next, "-a" ends a running piece
// of a, "!c a3" says that a3 gives way to a piece of c that finds the line
// full, and "!c" that none does.
struct Case {
  std::string_view what;
  std::vector<std::string_view> steps;
};

class Script {
 public:
  void run(std::string_view step) {
    SCOPED_TRACE(std::string(step));
    const char kind = step.front();
    if (kind == '+') {
      line_.join(asker_named(step[1]), std::string(step.substr(1)));
    } else if (kind == '?') {
      line_.refuse(asker_named(step[1]));
    } else if (kind == '~') {
      clock_.let_pass(1s);
    } else if (kind == '>') {
      const auto* next = line_.next();
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(line_.start(next->ticket), step.substr(2));
    } else if (kind == '-') {
      line_.finish(asker_named(step[1]));
    } else if (kind == '!') {
      auto gave_way = line_.give_way_to(asker_named(step[1]));
      const std::string_view expected = step.size() > 3 ? step.substr(3) : std::string_view();
      EXPECT_EQ(gave_way ? gave_way->item : std::string(), expected);
    }
  }

 private:
  ManualClock clock_;
  FairLine<std::string> line_{clock_.time()};
};

TEST(FairLine, TurnsGoToWhoWeighsLeastAndWhoWeighsMostGivesWay) {
  const Case cases[] = {
      {"one asker's pieces keep the order they came in", {"+a1", "+a2", "+a3", "~", "> a1", "> a2", "> a3"}},
      {"the asker served least goes first, whether its pieces run or have ended",
       {"+a1", "> a1", "~", "-a", "+a2", "+b1", "> b1", "> a2"}},
      {"waiting weighs nothing: pieces that waited go ahead of an asker that was served meanwhile",
       {"+a1", "> a1", "+b1", "+b2", "~", "+a2", "> b1", "> b2", "> a2"}},
      {"refused asks weigh on the asker", {"?a", "?a", "+a1", "+b1", "> b1", "> a1"}},
      {"the window goes first, however much it holds",
       {"+a1", "+w1", "~", "> w1", "+b1", "+w2", "> w2", "> a1", "> b1"}},
      {"the newest piece of the asker that weighs the most gives way",
       {"+a1", "+a2", "+a3", "~", "+b1", "!c a3", "!b a2", "!a", "> b1", "> a1"}},
      {"an asker whose pieces have run and ended still weighs what it held",
       {"+a1", "> a1", "~", "-a", "+a2", "+b1", "+b2", "!c a2"}},
      {"an asker holding a piece that weighs as much as any that waits gives way itself",
       {"+a1", "~", "+b1", "!a", "!c a1"}},
      {"a piece that gives way weighs on its asker as a refused ask",
       {"+a1", "+a2", "+b1", "!c a2", "> b1", "> a1"}},
      {"an asker holding none never gives way itself, however much it weighs",
       {"+a1", "> a1", "~", "-a", "+b1", "!a b1"}},
      {"the window never gives way, and any other gives way to it", {"+w1", "+w2", "+a1", "~", "!w a1", "!b"}},
  };
  for (const Case& steps : cases) {
    SCOPED_TRACE(steps.what);
    Script script;
    for (const std::string_view step : steps.steps) script.run(step);
  }
}

// An asker that was served much long ago goes ahead of one that was served
// a little just now.
TEST(FairLine, WhatAnAskerHeldFades) {
  struct Fading {
    int half_lives_since;
    std::string_view first;
  };
  const Fading cases[] = {{0, "b1"}, {10, "a1"}};
  for (const Fading& fading : cases) {
    SCOPED_TRACE(fading.half_lives_since);
    ManualClock clock;
    FairLine<std::string> line(clock.time());
    line.start(line.join(asker_named('a'), "long ago"));
    clock.let_pass(10s);
    line.finish(asker_named('a'));
    clock.let_pass(fading.half_lives_since * FairLine<std::string>::half_life);
    line.start(line.join(asker_named('b'), "just now"));
    clock.let_pass(1s);
    line.finish(asker_named('b'));
    line.join(asker_named('b'), "b1");
    line.join(asker_named('a'), "a1");
    EXPECT_EQ(line.next()->item, fading.first);
  }
}

// Asks from ever more addresses, each refused once, hold no more than the
// line's bound of them does, and never push out an asker that weighs far more.
TEST(FairLine, RemembersABoundedNumberOfAskersTheHeaviestFirst) {
  constexpr std::size_t remembered = FairLine<std::string>::remembered_askers;
  const Asker heavy = asker_named('a');
  const auto asks_of_new_addresses = [&](FairLine<std::string>& line, std::size_t addresses) {
    for (std::uint32_t address = 0; address < addresses; ++address) {
      line.refuse(testing_support::address_numbered(0x10000u + address));
    }
  };
  ManualClock clock;
  FairLine<std::string> line(clock.time());
  for (int ask = 0; ask < 100; ++ask) line.refuse(heavy);
  asks_of_new_addresses(line, 64 * remembered);
  line.join(heavy, "a1");
  line.join(asker_named('b'), "b1");
  EXPECT_EQ(line.next()->item, "b1") << "the heavy asker was forgotten";

  const auto held_after = [&](std::size_t addresses) {
    MemoryAccount account(std::numeric_limits<std::size_t>::max());
    const ChargingTo charging(account);
    FairLine<std::string> fresh(clock.time());
    asks_of_new_addresses(fresh, addresses);
    return account.peak();
  };
  EXPECT_LE(held_after(64 * remembered), 2 * held_after(remembered));
}

// An asker whose piece runs while the line forgets others is remembered
// with it, so that its piece's end is counted against what it holds: were
// it forgotten, that end would count below nothing, and the asker would
// weigh more than any other from then on.
TEST(FairLine, NeverForgetsAnAskerWhosePieceRuns) {
  const Asker running = asker_named('a');
  const Asker heavier = asker_named('b');
  ManualClock clock;
  FairLine<std::string> line(clock.time());
  line.start(line.join(running, "a1"));
  // A flood of addresses, each refused once besides its piece, so that each
  // weighs more than the running asker, which has held its piece no time
  // yet: it is the lightest whenever the line forgets.
  for (std::uint32_t address = 0; address < 2 * FairLine<std::string>::remembered_askers; ++address) {
    const Asker flooding = testing_support::address_numbered(0x10000u + address);
    line.start(line.join(flooding, "flood"));
    line.finish(flooding);
    line.refuse(flooding);
  }
  line.finish(running);
  line.start(line.join(heavier, "b1"));
  clock.let_pass(1s);
  line.finish(heavier);
  line.join(heavier, "b2");
  line.join(running, "a2");
  EXPECT_EQ(line.next()->item, "a2");
}

TEST(FairLine, WithdrawnAndForgottenPiecesNeverStart) {
  FairLine<std::string> line;
  line.join(asker_named('a'), "a1");
  const auto withdrawn = line.join(asker_named('a'), "a2");
  line.join(asker_named('b'), "b1");
  EXPECT_EQ(line.withdraw(withdrawn), "a2");
  EXPECT_EQ(line.withdraw(withdrawn), std::nullopt);
  EXPECT_THROW(line.start(withdrawn), std::logic_error) << "only a waiting piece can start";
  EXPECT_EQ(line.waiting_of(asker_named('a')), 1u);
  EXPECT_EQ(line.take_all_waiting().size(), 2u);
  EXPECT_EQ(line.waiting(), 0u);
  EXPECT_EQ(line.next(), nullptr);
}

}  // namespace
}  // namespace veldmark
