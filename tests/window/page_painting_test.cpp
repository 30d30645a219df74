// Where the display draws GL in software, the page paints on the processor,
// unless the user chose otherwise.

#include "desktop/shell/page_painting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldmark {
namespace {

class PagePaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display to ask";
    // The value is copied because a later g_setenv may invalidate the pointer that g_getenv
    // returned. An empty optional means the variable was not set at all, which TearDown must tell
    // apart from set but empty.
    if (const char* set = g_getenv(cpu_painting_variable)) users_choice_ = set;
  }

  void TearDown() override {
    if (users_choice_) {
      g_setenv(cpu_painting_variable, users_choice_->c_str(), TRUE);
    } else {
      g_unsetenv(cpu_painting_variable);
    }
  }

  std::optional<std::string> users_choice_;
};

TEST_F(PagePaintingTest, PaintsOnTheProcessorWhenMesaIsToldToDrawInSoftware) {
  const std::optional<std::string> forced =
      g_getenv("LIBGL_ALWAYS_SOFTWARE") ? std::optional<std::string>(g_getenv("LIBGL_ALWAYS_SOFTWARE")) : std::nullopt;
  g_setenv("LIBGL_ALWAYS_SOFTWARE", "1", TRUE);
  // Cleared first, so that the "1" read back can only come from the call below.
  g_unsetenv(cpu_painting_variable);
  choose_page_painting(gdk_display_get_default());
  EXPECT_STREQ(g_getenv(cpu_painting_variable), "1");
  if (forced) {
    g_setenv("LIBGL_ALWAYS_SOFTWARE", forced->c_str(), TRUE);
  } else {
    g_unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
}

TEST_F(PagePaintingTest, KeepsTheUsersChoice) {
  // This differs from the "1" that the test above expects, so overwriting the user's value would
  // show.
  g_setenv(cpu_painting_variable, "0", TRUE);
  choose_page_painting(gdk_display_get_default());
  EXPECT_STREQ(g_getenv(cpu_painting_variable), "0");
}

}  // namespace
}  // namespace veldmark
