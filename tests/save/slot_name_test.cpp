/*
 * Checks how a slot's name becomes a file name: unwanted characters are replaced first and
 * `.vmsave` is added after, so its dot stays.
 */
#include "save/slot_name.h"

#include <gtest/gtest.h>

namespace veldmark {
namespace {

TEST(SlotName, EveryCharacterButLettersDigitsAndHyphenBecomesOneUnderscore) {
  struct SlotCase {
    const char* slot;
    const char* file;
  };
  // A UTF-8 character counts once, however many bytes it takes: four bytes give `_`.
  const SlotCase cases[] = {
      {"Season 2 (final)", "Season_2__final_.vmsave"},
      {"caf\xc3\xa9", "caf_.vmsave"},
      {"\xc3\xa9\xc3\xa8\xc3\xaa", "___.vmsave"},
      {"\xf0\x9f\x98\x80", "_.vmsave"},
      {"../etc/passwd", "___etc_passwd.vmsave"},
      {"a\\b", "a_b.vmsave"},
      {"My-Club_1.x", "My-Club_1_x.vmsave"},
      {"", ".vmsave"},
  };
  for (const auto& c : cases) EXPECT_EQ(save_file_name(c.slot), c.file) << c.slot;
  EXPECT_EQ(sanitize_slot_name("a b"), "a_b");
}

}  // namespace
}  // namespace veldmark
