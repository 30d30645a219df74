// How the window first shows itself: in the page's own colour before the
// page has drawn, and under the class that its desktop entry names.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>

#include "desktop/app_config.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/page_script.h"
#include "window/page_waits.h"

namespace veldmark {
namespace {

class WindowStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { has_display_ = gtk_init_check(nullptr, nullptr); }

  void SetUp() override {
    if (!has_display_) GTEST_SKIP() << "no display to open the window on";
    window_ = open_main_window(config_, [](std::string_view, const Json&) { return std::optional<CommandOutcome>(); });
  }

  void TearDown() override {
    if (window_.window != nullptr) gtk_widget_destroy(GTK_WIDGET(window_.window));
  }

  GdkWindow* shown() const { return gtk_widget_get_window(GTK_WIDGET(window_.window)); }

  static inline bool has_display_ = false;
  AppConfig config_ = build_app_context(interface_files());
  MainWindow window_;
};

struct Capture {
  GdkWindow* window = nullptr;
  GdkPixbuf* pixels = nullptr;
};

TEST_F(WindowStartTest, ShowsThePageBackgroundFromTheFirstFrame) {
  GdkRGBA expected{};
  ASSERT_TRUE(gdk_rgba_parse(&expected, std::string(config_.background).c_str())) << config_.background;
  // The screen as it stands once the first frame has been painted, long before the page can have drawn.
  Capture capture{shown()};
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window_.window));
  const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                                            auto& capture = *static_cast<Capture*>(data);
                                            if (capture.pixels != nullptr) return;
                                            capture.pixels = gdk_pixbuf_get_from_window(
                                                capture.window, 0, 0, gdk_window_get_width(capture.window),
                                                gdk_window_get_height(capture.window));
                                          }),
                                          &capture);
  const bool painted = run_loop_until([&] { return capture.pixels != nullptr; }, page_wait);
  g_signal_handler_disconnect(clock, handler);
  ASSERT_TRUE(painted) << "the window never painted a frame";

  const int width = gdk_pixbuf_get_width(capture.pixels);
  const int height = gdk_pixbuf_get_height(capture.pixels);
  const int stride = gdk_pixbuf_get_rowstride(capture.pixels);
  const int channels = gdk_pixbuf_get_n_channels(capture.pixels);
  const guchar* bytes = gdk_pixbuf_read_pixels(capture.pixels);
  const auto byte = [](double channel) { return static_cast<int>(channel * 255 + 0.5); };
  // Points that a screen narrower than the window still shows.
  for (const auto& [x, y] : {std::pair{1, 1}, {width / 2, height / 2}, {width / 4, height - 2}, {width / 2, 1}}) {
    const guchar* pixel = bytes + y * stride + x * channels;
    EXPECT_EQ((std::array<int, 3>{pixel[0], pixel[1], pixel[2]}),
              (std::array<int, 3>{byte(expected.red), byte(expected.green), byte(expected.blue)}))
        << "at " << x << "," << y;
  }
  g_object_unref(capture.pixels);
}

TEST_F(WindowStartTest, TheWindowClassNamesItsDesktopEntry) {
  // Xlib's own header would clash with the test framework's names, so the display is told by its type's name.
  if (g_strcmp0(G_OBJECT_TYPE_NAME(gdk_window_get_display(shown())), "GdkX11Display") != 0) GTEST_SKIP() << "the window class is an X11 property";
  std::ifstream entry(VELDMARK_DESKTOP_ENTRY);
  std::string line;
  std::string entry_class;
  while (std::getline(entry, line)) {
    if (line.starts_with("StartupWMClass=")) entry_class = line.substr(line.find('=') + 1);
  }
  ASSERT_FALSE(entry_class.empty()) << VELDMARK_DESKTOP_ENTRY << " names no window class";

  // WM_CLASS holds the instance name and then the class name, each ended by a zero byte.
  guchar* data = nullptr;
  gint length = 0;
  ASSERT_TRUE(gdk_property_get(shown(), gdk_atom_intern_static_string("WM_CLASS"),
                               gdk_atom_intern_static_string("STRING"), 0, 1024, FALSE, nullptr, nullptr, &length,
                               &data));
  const std::string names(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  g_free(data);
  EXPECT_EQ(names, entry_class + '\0' + entry_class + '\0');
}

}  // namespace
}  // namespace veldmark
