#include "desktop/shell/main_window.h"
#include "desktop/shell/page_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "json/reader.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

void spin_for(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  run_loop_until([&] { return std::chrono::steady_clock::now() > until; }, span * 2);
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { has_display_ = gtk_init_check(nullptr, nullptr); }

  void SetUp() override {
    if (!has_display_) GTEST_SKIP() << "no display to open the window on";
    window_ = open_main_window(config_, [this](std::string_view name, const Json& args) {
      called_.emplace_back(name);
      return invoke_handler(app_, name, args);
    });
    g_signal_connect(window_.view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                       auto& test = *static_cast<MainWindowTest*>(data);
                       if (event == WEBKIT_LOAD_STARTED) test.started_.push_back(webkit_web_view_get_uri(view));
                       if (event == WEBKIT_LOAD_FINISHED) ++test.finished_;
                     }),
                     this);
    ASSERT_TRUE(run_loop_until([&] { return finished_ > 0; }, std::chrono::seconds(30)))
        << "the start page never finished loading";
  }

  void TearDown() override {
    if (window_.window != nullptr) gtk_widget_destroy(GTK_WIDGET(window_.window));
  }

  std::expected<std::string, std::string> run(std::string_view body) {
    return run_in_page(window_.view, body, config_.bridge_property);
  }

  static inline bool has_display_ = false;
  testing_support::TempFolder folder_;
  AppState app_{folder_.path() / "saves"};
  AppConfig config_ = build_app_context(interface_files());
  MainWindow window_;
  std::vector<std::string> called_;
  std::vector<std::string> started_;
  int finished_ = 0;
};

TEST_F(MainWindowTest, OpensAtTheConfiguredSizeOnOurOwnPage) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_.window, &width, &height);
  EXPECT_EQ(width, 1400);
  EXPECT_EQ(height, 900);
  EXPECT_STREQ(gtk_window_get_title(window_.window), "Veldmark");
  EXPECT_EQ(webkit_web_view_get_uri(window_.view), own_uri(config_, "index.html"));
  GList* icons = gtk_window_get_icon_list(window_.window);
  EXPECT_EQ(g_list_length(icons), config_.icons.size());
  g_list_free(icons);
}

TEST_F(MainWindowTest, ThePageCallsCommandsThroughTheBridge) {
  const auto result = run(R"(
    const bridge = window[property];
    const started = await bridge.invoke('new_game',
        {opts: {club_name: 'Window FC', country: 'Iberia', difficulty: 'easy', seed: 3}});
    const state = await bridge.invoke('get_state');
    const failure = async (call) => { try { await call(); return null; } catch (e) { return e; } };
    return JSON.stringify({
      club: started.club.name,
      same: JSON.stringify(started) === JSON.stringify(state),
      unknown: await failure(() => bridge.invoke('getState', {})),
      refused: await failure(() => bridge.invoke('sim_to', {minute: 256})),
    });)");
  ASSERT_TRUE(result.has_value()) << result.error();
  auto reply = json::parse(*result);
  ASSERT_TRUE(reply.has_value()) << *result;
  EXPECT_EQ((*reply)["club"], "Window FC");
  EXPECT_EQ((*reply)["same"], true);
  EXPECT_EQ((*reply)["unknown"], "Command getState not found");
  EXPECT_EQ((*reply)["refused"],
            "invalid args `minute` for command `sim_to`: invalid value: integer `256`, expected u8");
}

// The page's own call, as the bridge makes it, bound to `ping`.
std::string ping_call(const AppConfig& config) {
  return "const ping = (method) => fetch(" + Json(own_uri(config, bridge_path)).dump() +
         ", {method, body: method === 'POST' ? '{\"command\": \"ping\"}' : undefined});";
}

TEST_F(MainWindowTest, TheBridgeTakesOnlyPosts) {
  const auto result = run(ping_call(config_) + R"(
    const outcome = (response) => response.text().then((text) => `${response.status} ${text}`);
    return JSON.stringify([
      await ping('GET').then(outcome, () => 'refused'),
      await ping('POST').then(outcome, () => 'refused'),
    ]);)");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, R"(["refused","422 Command ping not found"])");
  EXPECT_EQ(std::ranges::count(called_, "ping"), 1);
}

TEST_F(MainWindowTest, RefusesEveryOtherOrigin) {
  const auto result = run(R"(
    window.open('https://example.org/');
    location.href = 'https://example.org/';
    return 'asked';)");
  ASSERT_TRUE(result.has_value()) << result.error();
  webkit_web_view_load_uri(window_.view, "http://127.0.0.1:9/");
  const std::string foreign_page = "<script>" + ping_call(config_) + "ping('POST');</script>";
  webkit_web_view_load_html(window_.view, foreign_page.c_str(), "https://example.org/");
  spin_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(webkit_web_view_get_uri(window_.view), own_uri(config_, "index.html"));
  for (const auto& uri : started_) EXPECT_TRUE(uri.starts_with(own_uri(config_, ""))) << uri;
  EXPECT_EQ(std::ranges::count(called_, "ping"), 0);
  EXPECT_EQ(run("return typeof window[property].invoke;"), "function");
}

// Left to end by itself once the program has gone, the page's process tears
// itself down while its painting threads still draw; closing ends it first.
TEST_F(MainWindowTest, ClosingTheWindowEndsThePagesProcess) {
  std::optional<WebKitWebProcessTerminationReason> ended;
  g_signal_connect(window_.view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                     *static_cast<std::optional<WebKitWebProcessTerminationReason>*>(data) = reason;
                   }),
                   &ended);
  gtk_widget_destroy(GTK_WIDGET(std::exchange(window_.window, nullptr)));
  EXPECT_EQ(ended, WEBKIT_WEB_PROCESS_TERMINATED_BY_API);
}

}  // namespace
}  // namespace veldmark
