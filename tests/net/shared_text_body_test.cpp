#include "net/shared_text_body.h"

#include <gtest/gtest.h>

#include <string>

namespace veldmark {
namespace {

std::string text_of(std::size_t bytes, char fill) { return std::string(bytes, fill); }

// Readers that ask for the same large view each get a body; they hold one
// copy of its text between them, while differing or small texts keep their own.
TEST(SharedTextBody, BodiesOfTheSameLargeTextHoldOneCopyAndNoOthersDo) {
  const struct {
    const char* name;
    std::string first;
    std::string second;
    bool shared;
  } cases[] = {
      {"the same large text", text_of(shared_text_bytes, 'a'), text_of(shared_text_bytes, 'a'), true},
      {"large texts that differ in their last byte", text_of(shared_text_bytes, 'a'),
       text_of(shared_text_bytes - 1, 'a') + "b", false},
      {"large texts of different lengths", text_of(shared_text_bytes, 'a'), text_of(shared_text_bytes + 1, 'a'), false},
      {"the same small text", text_of(shared_text_bytes - 1, 'a'), text_of(shared_text_bytes - 1, 'a'), false},
  };
  for (const auto& c : cases) {
    SharedText first;
    SharedText second;
    first = c.first;
    second = c.second;
    EXPECT_EQ(first.shares_with(second), c.shared) << c.name;
    EXPECT_EQ(first.view(), c.first) << c.name;
    EXPECT_EQ(second.view(), c.second) << c.name;
  }
}

TEST(SharedTextBody, AClearedBodyIsEmptyAndLeavesTheOthersTheirText) {
  SharedText kept;
  SharedText cleared;
  kept = text_of(shared_text_bytes, 'v');
  cleared = text_of(shared_text_bytes, 'v');
  cleared.clear();
  EXPECT_EQ(cleared.size(), 0U);
  EXPECT_EQ(kept.view(), text_of(shared_text_bytes, 'v'));
}

}  // namespace
}  // namespace veldmark
