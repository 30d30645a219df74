#include "shell/fair_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/askers.h"

namespace veldmark {
namespace {

// The askers of the cases: 'w' the window, 'a' to 'd' client addresses.
Asker asker_named(char name) {
  if (name == 'w') return Asker::window();
  return testing_support::address_ending_in(static_cast<std::uint8_t>(name));
}

// One step of a case, on pieces named by their asker and a number, "a1":
// "+a1" puts a1 in line, "> a1" says that a1 starts next, "-a" ends a
// running piece of a, "!c a3" says that a3 gives way to a piece of c that
// finds the line full, and "!c" that none does.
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
  FairLine<std::string> line_;
};

TEST(FairLine, TurnsGoByAskerAndTheHeaviestGivesWay) {
  const Case cases[] = {
      {"one asker's pieces keep the order they came in", {"+a1", "+a2", "+a3", "> a1", "> a2", "> a3"}},
      {"an asker running nothing goes ahead of one running more",
       {"+a1", "> a1", "+a2", "+a3", "+b1", "> b1", "> a2"}},
      {"among askers running as many, the one whose last turn is longest past",
       {"+a1", "+a2", "+a3", "+b1", "> a1", "-a", "> b1", "-b", "> a2", "-a", "+b2", "> b2", "-b", "> a3"}},
      {"a newcomer goes ahead of askers that keep the line busy",
       {"+a1", "+a2", "+b1", "+b2", "> a1", "> b1", "-a", "-b", "+c1", "> c1", "> a2", "> b2"}},
      {"the window goes first, however much it runs", {"+a1", "+w1", "> w1", "+b1", "+w2", "> w2", "> a1", "> b1"}},
      {"the newest piece of the asker holding the most gives way",
       {"+a1", "+a2", "+a3", "+b1", "!c a3", "!b a2", "!a", "> a1", "> b1"}},
      {"running pieces count towards what an asker holds",
       {"+a1", "> a1", "+a2", "+b1", "+b2", "+b3", "!c b3", "!c a2", "!b", "> b1"}},
      {"an asker holding as much as any gives way to none; of those holding as much, the first in line gives way",
       {"+a1", "+a2", "+b1", "+b2", "!a", "!b", "!c a2", "!d b2"}},
  };
  for (const Case& steps : cases) {
    SCOPED_TRACE(steps.what);
    Script script;
    for (const std::string_view step : steps.steps) script.run(step);
  }
}

TEST(FairLine, WithdrawnAndForgottenPiecesNeverStart) {
  FairLine<std::string> line;
  line.join(asker_named('a'), "a1");
  const auto withdrawn = line.join(asker_named('a'), "a2");
  line.join(asker_named('b'), "b1");
  EXPECT_EQ(line.withdraw(withdrawn), "a2");
  EXPECT_EQ(line.withdraw(withdrawn), std::nullopt);
  EXPECT_EQ(line.waiting_of(asker_named('a')), 1u);
  EXPECT_EQ(line.take_all_waiting().size(), 2u);
  EXPECT_EQ(line.waiting(), 0u);
  EXPECT_EQ(line.next(), nullptr);
}

}  // namespace
}  // namespace veldmark
