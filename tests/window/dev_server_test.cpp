// A development build loads the page from a page server of its own (Vite's
// dev server; here the game's remote server stands in, as it serves the same
// pages over HTTP) and answers that page's bridge calls. A release build
// neither loads that server's page nor answers it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <expected>
#include <string>
#include <vector>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/page_script.h"
#include "net/remote_server.h"
#include "support/temp_folder.h"
#include "window/navigation_decisions.h"
#include "window/page_waits.h"

namespace veldmark {
namespace {

class DevServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { has_display_ = gtk_init_check(nullptr, nullptr); }

  void SetUp() override {
    if (!has_display_) GTEST_SKIP() << "no display to open the window on";
    ASSERT_TRUE(server_.has_value()) << server_.error();
  }

  void TearDown() override {
    if (window_.window != nullptr) gtk_widget_destroy(GTK_WIDGET(window_.window));
    if (server_) server_->stop->store(true);
  }

  // Opens the window as a build with `dev_server` would (none for a release
  // build) and waits for its first page.
  void open(std::string_view dev_server) {
    config_.dev_server = dev_server;
    window_ = open_main_window(config_, [this](std::string_view name, const Json& args) {
      called_.emplace_back(name);
      return invoke_handler(app_, name, args);
    });
    g_signal_connect(window_.view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                       auto& test = *static_cast<DevServerTest*>(data);
                       if (event == WEBKIT_LOAD_STARTED) test.started_.push_back(webkit_web_view_get_uri(view));
                       if (event == WEBKIT_LOAD_FINISHED) ++test.finished_;
                     }),
                     this);
    ASSERT_TRUE(run_loop_until([&] { return finished_ > 0; }, page_wait)) << "the start page never finished loading";
  }

  std::string server_origin() const { return "http://127.0.0.1:" + std::to_string(server_->port); }

  long calls_of(std::string_view name) const { return std::ranges::count(called_, name); }

  static inline bool has_display_ = false;
  testing_support::TempFolder folder_;
  AppState app_{folder_.path() / "saves"};
  // Stopped with the test without waiting for its port, which WebKit's
  // helper processes may keep open for a while.
  std::expected<HostHandle, std::string> server_ =
      start_remote_server(app_.game, folder_.path() / "saves", 0, "127.0.0.1");
  AppConfig config_ = build_app_context(interface_files());
  MainWindow window_;
  std::vector<std::string> called_;
  std::vector<std::string> started_;
  int finished_ = 0;
};

TEST_F(DevServerTest, ADevelopmentBuildLoadsItsServersPageAndAnswersItsBridge) {
  open(server_origin());
  EXPECT_EQ(webkit_web_view_get_uri(window_.view), server_origin() + "/index.html");
  const auto club = run_in_page(window_.view, R"(
    const view = await window[property].invoke('new_game',
        {opts: {club_name: 'Dev FC', country: 'Iberia', difficulty: 'easy', seed: 5}});
    return view.club.name;)",
                                config_.bridge_property);
  ASSERT_TRUE(club.has_value()) << club.error();
  EXPECT_EQ(*club, "Dev FC");
  EXPECT_EQ(calls_of("new_game"), 1);
}

TEST_F(DevServerTest, AReleaseBuildNeitherLoadsThatServersPageNorAnswersIt) {
  open("");
  // Our own page asks for the game once as it starts; that server's page would ask again.
  ASSERT_TRUE(run_loop_until([&] { return calls_of("get_state") == 1; }, page_wait));
  const NavigationDecisions decided;
  const std::string servers_page = server_origin() + "/index.html";
  webkit_web_view_load_uri(window_.view, servers_page.c_str());
  ASSERT_TRUE(run_loop_until([&] { return decided.of(servers_page) > 0; }, page_wait)) << "the load was never decided";
  EXPECT_EQ(webkit_web_view_get_uri(window_.view), own_uri(config_, "index.html"));
  for (const auto& uri : started_) EXPECT_TRUE(uri.starts_with(own_uri(config_, ""))) << uri;
  EXPECT_EQ(calls_of("get_state"), 1);
}

}  // namespace
}  // namespace veldmark
