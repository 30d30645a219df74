#include "shell/turn_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "support/askers.h"

namespace veldmark {
namespace {

using testing_support::address_ending_in;

struct Arrival {
  Asker asker;
  std::string_view name;
};

// Commands that come while the lock is held, one after another, take it in
// turns by asker, the window's first, whatever order they came in.
TEST(TurnLock, TheWindowGoesFirstAndAddressesTakeTurns) {
  const Asker flooding = address_ending_in(2);
  const Asker player = address_ending_in(3);
  const Arrival arrivals[] = {
      {flooding, "flood 1"}, {flooding, "flood 2"}, {flooding, "flood 3"},
      {player, "player"},    {Asker::window(), "window"},
  };
  TurnLock lock;
  std::vector<std::string_view> order;
  std::vector<std::thread> askers;
  lock.lock();
  for (const Arrival& arrival : arrivals) {
    askers.emplace_back([&, arrival] {
      const AskingFor asking(arrival.asker);
      const std::lock_guard hold(lock);
      order.push_back(arrival.name);
    });
    while (lock.waiting() < askers.size()) std::this_thread::yield();
  }
  lock.unlock();
  for (std::thread& asker : askers) asker.join();
  EXPECT_EQ(order, (std::vector<std::string_view>{"window", "flood 1", "player", "flood 2", "flood 3"}));
}

}  // namespace
}  // namespace veldmark
