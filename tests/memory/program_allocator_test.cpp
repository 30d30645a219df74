// Every program of the game runs with glibc's allocator set up before its own
// code: a large block goes back to the system as it is freed, however large
// the blocks freed before it, rather than staying in an arena for good.

#include "memory/program_allocator.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "support/address_sanitizer.h"
#include "support/process_memory.h"

namespace veldmark {
namespace {

using testing_support::resident_bytes;

// A block of `bytes`, every page of it touched.
std::unique_ptr<char[]> touched(std::size_t bytes) {
  auto block = std::make_unique_for_overwrite<char[]>(bytes);
  std::memset(block.get(), 1, bytes);
  return block;
}

TEST(ProgramAllocator, ALargeBlockGoesBackAsItIsFreedAfterALargerOne) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer allocates in glibc's place";
  touched(mapped_apart_bytes + mapped_apart_bytes / 2).reset();
  const std::size_t before = resident_bytes();
  auto large = touched(mapped_apart_bytes + mapped_apart_bytes / 4);
  ASSERT_GT(resident_bytes(), before + mapped_apart_bytes);
  large.reset();
  EXPECT_LT(resident_bytes(), before + mapped_apart_bytes / 8);
}

long minor_faults_on_this_thread() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// A block of a few MB, as a career's save takes, comes from the arena and
// stays there as its free top once freed, so that the next one of its size
// reuses its pages rather than faulting them in again. Left to glibc, such
// a block is mapped apart, or its arena's top goes back, at either threshold
// set without the other.
TEST(ProgramAllocator, ABlockOfAFewMegabytesReusesThePagesOfTheOneFreedBeforeIt) {
  if (testing_support::address_sanitizer) GTEST_SKIP() << "the sanitizer allocates in glibc's place";
  const auto page_bytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (const std::size_t bytes : {std::size_t{1} << 20, std::size_t{4} << 20, std::size_t{8} << 20}) {
    SCOPED_TRACE(bytes);
    // The first may find the arena's top near its threshold already, and
    // leave little of it; the second grows the top again to what is kept.
    for (int earlier = 0; earlier < 2; ++earlier) touched(bytes).reset();
    const long faults_before = minor_faults_on_this_thread();
    touched(bytes).reset();
    EXPECT_LT(minor_faults_on_this_thread() - faults_before, static_cast<long>(bytes / page_bytes / 8));
  }
}

}  // namespace
}  // namespace veldmark
