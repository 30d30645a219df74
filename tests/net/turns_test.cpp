#include "net/turns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldmark {
namespace {

TEST(Turns, NoMoreThanThePlacesRunAndTheRestStartInTheOrderTheyCame) {
  Turns turns(2);
  std::vector<std::string> started;
  const auto enter = [&](std::string name) { turns.enter([&started, name] { started.push_back(name); }); };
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

}  // namespace
}  // namespace veldmark
