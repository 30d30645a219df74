#include "desktop/shell/main_window.h"
#include "desktop/shell/page_painting.h"
#include "desktop/shell/page_script.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "json/reader.h"
#include "support/temp_folder.h"
#include "window/mouse_clicks.h"
#include "window/navigation_decisions.h"
#include "window/page_waits.h"
#include "window/refused_press.h"

namespace veldmark {
namespace {

// The text of a file of /proc, or nothing once its process has gone: a
// process that ends between the opening and the reading fails the read, and
// the stream then throws.
std::string proc_text(const std::filesystem::path& path) {
  try {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

// The web processes that WebKit started for this program's pages and that
// still run.
std::vector<pid_t> page_processes() {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (!std::ranges::all_of(name, [](char letter) { return letter >= '0' && letter <= '9'; })) continue;
    const std::string stat = proc_text(entry.path() / "stat");
    // "pid (name) state parent ...", where the name may hold spaces.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos || stat.find("(WebKitWebProces") == std::string::npos) continue;
    char state = 0;
    pid_t parent = 0;
    if (std::sscanf(stat.c_str() + name_end + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
        state != 'Z') {
      found.push_back(std::stoi(name));
    }
  }
  return found;
}

// Kills the page's web process as a crash would end it, once it runs.
bool kill_page_process() {
  std::vector<pid_t> running;
  if (!run_loop_until([&] { return !(running = page_processes()).empty(); }, page_wait)) return false;
  for (const pid_t process : running) kill(process, SIGKILL);
  return true;
}

GtkWidget* find_button(GtkWidget* widget, std::string_view label) {
  if (GTK_IS_BUTTON(widget) && g_strcmp0(gtk_button_get_label(GTK_BUTTON(widget)), std::string(label).c_str()) == 0) {
    return widget;
  }
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    found = find_button(GTK_WIDGET(child->data), label);
  }
  g_list_free(children);
  return found;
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
    ASSERT_TRUE(run_loop_until([&] { return finished_ > 0; }, page_wait)) << "the start page never finished loading";
  }

  // The next test then finds only its own window's page processes, not one of this window's still ending.
  void TearDown() override {
    if (window_.window != nullptr) gtk_widget_destroy(GTK_WIDGET(window_.window));
    EXPECT_TRUE(run_loop_until([] { return page_processes().empty(); }, page_wait))
        << "a page process outlived its window";
  }

  // Longer than any wait of the scripts themselves.
  std::expected<std::string, std::string> run(std::string_view body) {
    return run_in_page(window_.view, body, config_.bridge_property, 2 * page_wait);
  }

  void start_club() {
    const auto started = run(R"(
      const club = await window[property].invoke('new_game',
          {opts: {club_name: 'Window FC', country: 'Iberia', difficulty: 'easy', seed: 3}});
      return club.club.name;)");
    ASSERT_EQ(started, "Window FC");
  }

  // Whether the page, once loaded afresh, shows the club the backend holds.
  bool shows_the_club() {
    const int loads = finished_;
    if (!run_loop_until([&] { return finished_ > loads && gtk_widget_get_mapped(GTK_WIDGET(window_.view)); },
                        page_wait)) {
      return false;
    }
    return run(R"(
      const deadline = Date.now() + )" + page_wait_in_script() + R"(;
      while (!document.body.innerText.includes('Window FC') && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      return document.body.innerText.includes('Window FC');)") == "true";
  }

  // Counts the ends of the page's process, whatever their reason.
  void watch_process_ends() {
    g_signal_connect(window_.view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                       ++static_cast<MainWindowTest*>(data)->process_ends_;
                     }),
                     this);
  }

  // Kills the page's process and waits for the window to hear of it.
  bool crash_the_page() {
    const int ends = process_ends_;
    return kill_page_process() && run_loop_until([&] { return process_ends_ > ends; }, page_wait);
  }

  static inline bool has_display_ = false;
  testing_support::TempFolder folder_;
  AppState app_{folder_.path() / "saves"};
  AppConfig config_ = build_app_context(interface_files());
  MainWindow window_;
  std::vector<std::string> called_;
  std::vector<std::string> started_;
  int finished_ = 0;
  int process_ends_ = 0;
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
  const std::string foreign_page = "<script>" + ping_call(config_) + "ping('POST');</script>";
  struct Attempt {
    std::string_view what;
    std::function<void()> make;
    std::string uri;
  };
  const Attempt attempts[] = {
      {"the page's own navigation",
       [&] {
         ASSERT_EQ(run(R"(
           window.open('https://example.org/');
           location.href = 'https://example.org/';
           return 'asked';)"),
                   "asked");
       },
       "https://example.org/"},
      {"a load asked of the view", [&] { webkit_web_view_load_uri(window_.view, "http://127.0.0.1:9/"); },
       "http://127.0.0.1:9/"},
      {"a foreign page's markup",
       [&] { webkit_web_view_load_html(window_.view, foreign_page.c_str(), "https://example.org/"); },
       "https://example.org/"},
  };
  // Each is made once the one before has been refused, and waited for until it has been too, since
  // the view names the asked-for page as its own until then.
  const NavigationDecisions decided;
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    const int before = decided.of(attempt.uri);
    attempt.make();
    ASSERT_TRUE(run_loop_until([&] { return decided.of(attempt.uri) > before; }, page_wait)) << "never decided";
  }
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

// Mesa's software GL can crash the page's painting threads, so there the
// page's process starts with painting on the processor.
TEST_F(MainWindowTest, ThePagePaintsOnTheProcessorWhereGlIsSoftware) {
  if (!draws_gl_in_software(gdk_display_get_default())) GTEST_SKIP() << "this display draws GL in hardware";
  const char* choice = g_getenv(cpu_painting_variable);
  ASSERT_NE(choice, nullptr);
  const std::vector<pid_t> pages = page_processes();
  ASSERT_FALSE(pages.empty());
  for (const pid_t page : pages) {
    // Each entry ends with a zero byte; one in front marks the first one's start too.
    const std::string environment = '\0' + proc_text("/proc/" + std::to_string(page) + "/environ");
    EXPECT_NE(environment.find('\0' + std::string(cpu_painting_variable) + '=' + choice + '\0'), std::string::npos);
  }
}

// The backend still holds the game, so a page whose process died comes
// back with the club where it was.
TEST_F(MainWindowTest, ThePageComesBackWithTheClubWhenItsProcessDies) {
  start_club();
  watch_process_ends();
  testing::internal::CaptureStderr();
  const bool crashed = crash_the_page();
  const bool shown = crashed && shows_the_club();
  const std::string reported = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(crashed) << "the page's process did not end";
  EXPECT_TRUE(shown) << "the club did not come back";
  EXPECT_NE(reported.find("The page's web process crashed; reloading the page\n"), std::string::npos) << reported;
}

// A page whose process keeps dying is not reloaded for ever: the window
// offers Retry, which brings the page back.
TEST_F(MainWindowTest, APageThatKeepsDyingGivesWayToRetry) {
  start_club();
  watch_process_ends();
  testing::internal::CaptureStderr();
  // WebKit gives up on a process that dies before it has been handed its
  // page, so each crash waits for the page to be back.
  for (int crash = 1; crash <= 3; ++crash) {
    const int loads = finished_;
    ASSERT_TRUE(crash_the_page()) << "crash " << crash;
    if (crash < 3) {
      ASSERT_TRUE(run_loop_until([&] { return finished_ > loads; }, page_wait)) << crash;
    }
  }
  const bool ended = run_loop_until([] { return page_processes().empty(); }, page_wait);
  const std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("The page's web process crashed; the window offers Retry\n"), std::string::npos) << reported;
  GtkWidget* retry = find_button(GTK_WIDGET(window_.window), "Retry");
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(gtk_widget_get_mapped(retry));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(window_.view)));
  EXPECT_TRUE(ended) << "the page was loaded again";

  gtk_button_clicked(GTK_BUTTON(retry));
  EXPECT_TRUE(shows_the_club()) << "Retry did not bring the club back";
  EXPECT_FALSE(gtk_widget_get_mapped(retry));
}

// A refusal's banner takes no room on the page, whose engine here keeps no scroll anchor: the Sign
// the mouse just pressed stays where it was, and the banner shows clear of it. At the window's own
// size, where the Scouting screen is too short to scroll, and at its smallest, where it scrolls;
// high and low on the list.
TEST_F(MainWindowTest, ARefusalLeavesThePressedButtonWhereItStood) {
  start_club();
  // The scouts' list to sign from, and a match begun behind the page, which refuses every signing.
  ASSERT_EQ(run(R"(
    const bridge = window[property];
    await bridge.invoke('scout_search', {focus: 'youth'});
    await bridge.invoke('start_match');
    return 'ready';)"),
            "ready");
  webkit_web_view_reload(window_.view);
  ASSERT_TRUE(shows_the_club());
  ASSERT_EQ(run(R"(
    [...document.querySelectorAll('.nav-btn')].find((entry) => entry.textContent.includes('Scouting')).click();
    const deadline = Date.now() + )" + page_wait_in_script() + R"(;
    while (document.querySelectorAll('.tbl tbody tr').length < 5 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return String(document.querySelectorAll('.tbl tbody tr').length >= 5);)"),
            "true");

  struct Press {
    int width;
    int height;
    std::string_view sign;
    bool scrolls;
  };
  for (const Press press : {Press{1400, 900, "first", false}, Press{1400, 900, "last", false},
                            Press{1000, 680, "first", true}, Press{1000, 680, "last", true}}) {
    const std::string size = std::to_string(press.width) + "x" + std::to_string(press.height);
    SCOPED_TRACE(size + ", the " + std::string(press.sign) + " Sign");
    gtk_window_resize(window_.window, press.width, press.height);
    // Drawn at the new size, with no banner left from the press before, and with the Sign's place.
    const auto placed = run(R"(
      const size = )" + Json(size).dump() + R"(;
      const deadline = Date.now() + )" + page_wait_in_script() + R"(;
      while (`${innerWidth}x${innerHeight}` !== size && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      document.querySelector('.error-banner button')?.click();
      await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
      const signs = [...document.querySelectorAll('.tbl tbody button:enabled')];
      const sign = signs.at()" + (press.sign == "first" ? "0" : "-1") + R"();
      document.getElementById('pressed-sign')?.removeAttribute('id');
      sign.id = 'pressed-sign';
      sign.scrollIntoView({block: 'nearest'});
      const box = sign.getBoundingClientRect();
      const content = document.querySelector('.content');
      return JSON.stringify({size: `${innerWidth}x${innerHeight}`, scrolls: content.scrollHeight > content.clientHeight,
                             x: box.left + box.width / 2, y: box.top + box.height / 2, top: box.top});)");
    ASSERT_TRUE(placed.has_value()) << placed.error();
    const auto before = json::parse(*placed);
    ASSERT_TRUE(before.has_value()) << *placed;
    ASSERT_EQ((*before)["size"], size);
    ASSERT_EQ((*before)["scrolls"], press.scrolls);

    click_at(window_.view, (*before)["x"].get<double>(), (*before)["y"].get<double>());
    const auto refused = run(R"(
      const deadline = Date.now() + )" + page_wait_in_script() + R"(;
      while (document.querySelector('.error-banner') === null && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
      const banner = document.querySelector('.error-banner');)" +
                              banner_beside_pressed("document.getElementById('pressed-sign')"));
    ASSERT_TRUE(refused.has_value()) << refused.error();
    const auto after = json::parse(*refused);
    ASSERT_TRUE(after.has_value()) << *refused;
    EXPECT_EQ((*after)["text"], "⚠ Finish the match in progress first.");
    expect_pressed_kept_clear(*before, *after, "the Sign");
  }
}

}  // namespace
}  // namespace veldmark
