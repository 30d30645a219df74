#include "json/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace veldmark::json {
namespace {

// ASCII is passed over 16 bytes at a time, so each sequence is put at every
// place of a text that holds up to three such steps.
TEST(Utf8, EverySequenceIsJudgedWhereverItStands) {
  const struct {
    std::string_view sequence;
    bool valid;
  } cases[] = {
      {"\xc3\xa9", true},          {"\xe2\x80\x94", true}, {"\xf0\x9f\x98\x80", true}, {"\xff", false},
      {"\xc3", false},             {"\xe2\x80", false},    {"\xc0\xaf", false},         {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false}, {"\x80", false},
  };
  for (const auto& [sequence, valid] : cases) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (const std::size_t after : {std::size_t{0}, std::size_t{7}, std::size_t{20}}) {
        const std::string text = std::string(before, 'a') + std::string(sequence) + std::string(after, '~');
        EXPECT_EQ(is_valid_utf8(text), valid) << before << " bytes before, " << after << " after";
      }
    }
  }
}

}  // namespace
}  // namespace veldmark::json
