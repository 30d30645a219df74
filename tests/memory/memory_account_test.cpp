// An account is charged with what its own thread builds while it is
// charged, as the system holds it; work asks it whether it may go on, and
// it grows its limit while its source gives room.

#include "memory/memory_account.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace veldmark {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

TEST(MemoryAccount, IsChargedWhatItsThreadBuildsWhileCharged) {
  MemoryAccount account(64 * mib);
  std::unique_ptr<std::vector<char>> built;
  {
    const ChargingTo charging(account);
    built = std::make_unique<std::vector<char>>(3 * mib);
    // Another thread's allocation is its own.
    std::thread([] { std::vector<char> elsewhere(8 * mib); }).join();
    std::vector<char> passing(5 * mib);
  }
  // Held: what was built and kept, as the system holds it; at its most,
  // that and what passed through beside it.
  EXPECT_GE(account.held(), static_cast<std::ptrdiff_t>(3 * mib));
  EXPECT_LT(account.held(), static_cast<std::ptrdiff_t>(3 * mib + mib / 2));
  EXPECT_GE(account.peak(), 8 * mib);
  EXPECT_LT(account.peak(), 8 * mib + mib);
  // Freed once the account is no longer charged, it is not credited.
  built.reset();
  EXPECT_GE(account.held(), static_cast<std::ptrdiff_t>(3 * mib));
  EXPECT_EQ(charged_account, nullptr);
}

// Every form of operator new that work may use is charged.
TEST(MemoryAccount, EveryFormOfNewIsCharged) {
  struct Form {
    std::string_view name;
    void* (*allocate)(std::size_t);
    void (*release)(void*);
  };
  const Form forms[] = {
      {"new", [](std::size_t bytes) { return ::operator new(bytes); }, [](void* block) { ::operator delete(block); }},
      {"new[]", [](std::size_t bytes) { return ::operator new[](bytes); },
       [](void* block) { ::operator delete[](block); }},
      {"new, not throwing", [](std::size_t bytes) { return ::operator new(bytes, std::nothrow); },
       [](void* block) { ::operator delete(block); }},
      {"new[], not throwing", [](std::size_t bytes) { return ::operator new[](bytes, std::nothrow); },
       [](void* block) { ::operator delete[](block); }},
  };
  for (const Form& form : forms) {
    MemoryAccount account(64 * mib);
    const ChargingTo charging(account);
    void* block = form.allocate(4 * mib);
    EXPECT_GE(account.held(), static_cast<std::ptrdiff_t>(4 * mib)) << form.name;
    form.release(block);
  }
}

TEST(MemoryAccount, AnInnerAccountIsChargedInPlaceOfTheOuterUntilItEnds) {
  MemoryAccount outer(64 * mib);
  MemoryAccount inner(64 * mib);
  const ChargingTo charging_outer(outer);
  {
    const ChargingTo charging_inner(inner);
    std::vector<char> inside(2 * mib);
  }
  EXPECT_EQ(charged_account, &outer);
  EXPECT_GE(inner.peak(), 2 * mib);
  EXPECT_LT(outer.peak(), mib);
}

// Work asks at each step; past its limit the account asks its source for
// more, a quarter of its limit at the least, and says no for good once the
// source has none.
TEST(MemoryAccount, AllowsWhileItsSourceGivesRoomAndThenNeverAgain) {
  std::size_t given = 0;
  std::size_t room = 6 * mib;
  MemoryAccount account(4 * mib, [&](std::size_t bytes) {
    if (bytes > room) return false;
    room -= bytes;
    given += bytes;
    return true;
  });
  const ChargingTo charging(account);
  std::vector<std::unique_ptr<std::vector<char>>> built;
  std::vector<std::size_t> limits;
  while (account.allows()) {
    limits.push_back(account.limit());
    built.push_back(std::make_unique<std::vector<char>>(mib));
  }
  EXPECT_TRUE(account.stopped());
  EXPECT_EQ(account.limit(), 4 * mib + given);
  EXPECT_LE(given, 6 * mib);
  EXPECT_GT(limits.back(), limits.front());
  // Held past the limit it could not raise, by no more than the last step.
  EXPECT_GT(account.held(), static_cast<std::ptrdiff_t>(account.limit()));
  EXPECT_LT(account.held(), static_cast<std::ptrdiff_t>(account.limit() + 2 * mib));
  built.clear();
  EXPECT_FALSE(account.allows());
  EXPECT_FALSE(memory_allows_building(0));
}

TEST(MemoryAccount, WorkOutsideAnyAccountIsAlwaysAllowed) {
  std::vector<char> large(16 * mib);
  EXPECT_TRUE(memory_allows_building(std::size_t{1} << 30));
}

}  // namespace
}  // namespace veldmark
