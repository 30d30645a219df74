#include "shell/file_fingerprints.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace veldmark {
namespace {

// Every number kept is found, zero among them, until one more than the most
// it keeps comes: then it holds that one alone, so that what it holds stays
// bounded whatever comes.
TEST(FileFingerprints, KeepsWhatComesUpToItsBoundAndThenStartsAgain) {
  FileFingerprints kept;
  const auto fingerprint = [](std::uint64_t index) { return index * 0x9e3779b97f4a7c15; };
  for (std::uint64_t index = 0; index < FileFingerprints::max_fingerprints; ++index) kept.insert(fingerprint(index));
  kept.insert(fingerprint(0));
  EXPECT_EQ(kept.size(), FileFingerprints::max_fingerprints);
  for (const std::uint64_t index : {std::uint64_t{0}, std::uint64_t{1}, FileFingerprints::max_fingerprints - 1}) {
    EXPECT_TRUE(kept.contains(fingerprint(index))) << index;
  }
  EXPECT_FALSE(kept.contains(fingerprint(FileFingerprints::max_fingerprints)));
  kept.insert(fingerprint(FileFingerprints::max_fingerprints));
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept.contains(fingerprint(FileFingerprints::max_fingerprints)));
  EXPECT_FALSE(kept.contains(fingerprint(1)));
}

}  // namespace
}  // namespace veldmark
