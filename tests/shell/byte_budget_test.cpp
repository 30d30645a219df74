#include "shell/byte_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <numeric>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "support/askers.h"

namespace veldmark {
namespace {

constexpr std::size_t capacity = 100;

// Waits until the budget counts `count` requests waiting, or `went_ahead`
// is set by a request that did not wait.
void wait_for_waiters(const ByteBudget& budget, std::size_t count, const std::atomic<bool>& went_ahead) {
  while (budget.waiting() < count && !went_ahead) std::this_thread::yield();
}

struct Request {
  std::string_view what;
  // The shares held when the request comes; they come back one by one.
  std::vector<std::size_t> held;
  std::size_t asked;
  bool waits;
};

TEST(ByteBudget, ARequestGoesAheadOnlyOnceItFitsBesideWhatIsHeld) {
  const Request requests[] = {
      {"nothing held", {}, 60, false},
      {"room for it", {30, 30}, 40, false},
      {"a byte more than is left", {30, 30}, 41, true},
      {"more than is left until the last share comes back", {50, 40}, 60, true},
      {"more than the whole budget, with nothing held", {}, 3 * capacity, false},
      {"more than the whole budget, beside a byte", {1}, 3 * capacity, true},
      {"a byte beside a share larger than the budget", {3 * capacity}, 1, true},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.what);
    ByteBudget budget(capacity);
    std::vector<ByteBudget::Share> held;
    for (const std::size_t bytes : request.held) held.push_back(budget.reserve(bytes));
    std::atomic<std::size_t> still_held = std::accumulate(request.held.begin(), request.held.end(), std::size_t{0});
    std::atomic<bool> went_ahead = false;
    std::size_t held_beside_it = 0;
    std::thread asker([&] {
      const ByteBudget::Share share = budget.reserve(request.asked);
      held_beside_it = still_held;
      went_ahead = true;
    });
    wait_for_waiters(budget, 1, went_ahead);
    EXPECT_EQ(!went_ahead, request.waits);
    for (std::size_t index = 0; index < held.size(); ++index) {
      still_held -= request.held[index];
      held[index] = {};
    }
    asker.join();
    EXPECT_TRUE(held_beside_it == 0 || held_beside_it + request.asked <= capacity)
        << held_beside_it << " bytes were still held beside the " << request.asked << " asked";
  }
}

using testing_support::address_ending_in;

struct Arrival {
  Asker asker;
  std::size_t bytes;
  std::string_view name;
};

struct TurnCase {
  std::string_view what;
  // Held by this thread while the others arrive, one after another.
  std::size_t held;
  std::vector<Arrival> arrivals;
  std::vector<std::string_view> order;
};

TEST(ByteBudget, RequestsTakeTheirTurnsByAskerAndALargeOneKeepsItsTurn) {
  const Asker a = address_ending_in(2);
  const Asker b = address_ending_in(3);
  const TurnCase cases[] = {
      {"a small request that would fit waits behind a large one whose turn came, of any address",
       60,
       {{a, capacity, "large"}, {b, 10, "small"}},
       {"large", "small"}},
      {"the window goes first, then the addresses in turns",
       capacity,
       {{a, capacity, "a1"}, {a, capacity, "a2"}, {b, capacity, "b1"}, {Asker::window(), capacity, "window"}},
       {"window", "a1", "b1", "a2"}},
      {"the window passes a large request whose turn came",
       60,
       {{a, capacity, "large"}, {Asker::window(), 40, "window"}},
       {"window", "large"}},
  };
  for (const TurnCase& turns : cases) {
    SCOPED_TRACE(turns.what);
    ByteBudget budget(capacity);
    std::optional<ByteBudget::Share> held = budget.reserve(turns.held);
    std::atomic<bool> went_ahead = false;
    std::vector<std::string_view> order;
    std::mutex order_mutex;
    std::vector<std::thread> askers;
    for (const Arrival& arrival : turns.arrivals) {
      askers.emplace_back([&, arrival] {
        const AskingFor asking(arrival.asker);
        const ByteBudget::Share share = budget.reserve(arrival.bytes);
        const std::lock_guard hold(order_mutex);
        order.push_back(arrival.name);
        went_ahead = true;
      });
      wait_for_waiters(budget, askers.size(), went_ahead);
    }
    held.reset();
    for (std::thread& asker : askers) asker.join();
    EXPECT_EQ(order, turns.order);
  }
}

// A share grows into room that is free, and the budget counts it held until
// the share goes; never past the budget, nor into room that a request
// waits for.
TEST(ByteBudget, AShareGrowsOnlyIntoRoomThatNoRequestWaitsFor) {
  ByteBudget budget(capacity);
  std::optional<ByteBudget::Share> held = budget.reserve(40);
  EXPECT_TRUE(budget.try_grow(*held, 30));
  EXPECT_EQ(held->bytes(), 70u);
  EXPECT_FALSE(budget.try_grow(*held, 31));
  std::atomic<bool> went_ahead = false;
  std::thread waiting([&] {
    const ByteBudget::Share share = budget.reserve(40);
    went_ahead = true;
  });
  wait_for_waiters(budget, 1, went_ahead);
  EXPECT_FALSE(went_ahead);
  EXPECT_FALSE(budget.try_grow(*held, 1)) << "grew into room that a request waits for";
  held.reset();
  waiting.join();
  EXPECT_TRUE(went_ahead);
}

// The line's order drifts with the clock: what an asker held of late fades,
// and what it holds now grows. Here a held the budget for 10 s, and b has two
// requests waiting beside a's one, so that b goes first now and a after a
// couple of seconds. b's waiters read the clock 10 s after a's waiter does,
// as if each looked at the line once the other had: each then finds the
// other's request first, and if the waiters judged whose turn it is for
// themselves, both would sleep while the budget is free.
TEST(ByteBudget, EveryRequestGoesAheadWhenTheOrderChangesBetweenTheWaitersLooks) {
  using namespace std::chrono_literals;
  const Asker a = address_ending_in(2);
  const Asker b = address_ending_in(3);
  const Asker other = address_ending_in(4);
  // Shared with the waiters, which a budget that never wakes them leaves waiting past the test.
  struct Scene {
    std::atomic<std::chrono::steady_clock::duration> since_start{};
    std::atomic<bool> b_reads_later{false};
    Asker b;
    ByteBudget budget{1, [this] {
                        const auto read_later = b_reads_later && current_asker() == b ? 10s : 0s;
                        return std::chrono::steady_clock::time_point() + since_start.load() + read_later;
                      }};
    std::atomic<std::size_t> went_ahead{0};
  };
  const auto scene = std::make_shared<Scene>();
  scene->b = b;
  {
    const AskingFor asking(a);
    const ByteBudget::Share share = scene->budget.reserve(1);
    scene->since_start = 10s;
  }
  std::optional<ByteBudget::Share> held = scene->budget.reserve(1);
  std::vector<std::thread> waiters;
  for (const Asker& asker : {other, a, b, b}) {
    waiters.emplace_back([scene, asker] {
      const AskingFor asking(asker);
      { const ByteBudget::Share share = scene->budget.reserve(1); }
      ++scene->went_ahead;
    });
    while (scene->budget.waiting() < waiters.size()) std::this_thread::yield();
  }
  scene->b_reads_later = true;
  held.reset();
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (scene->went_ahead < waiters.size() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(scene->went_ahead, waiters.size()) << "requests still wait while the budget is free";
  for (std::thread& waiter : waiters) {
    if (scene->went_ahead == waiters.size()) {
      waiter.join();
    } else {
      waiter.detach();
    }
  }
}

}  // namespace
}  // namespace veldmark
