// Hosting end to end: the window's Play Together screen starts hosting, a
// real browser (app/tests/e2e/hosted-browser.mjs) plays the shown address,
// the window follows through its sync poll, and once the window stops
// hosting the browser's next call fails with the page's sentence for it. A
// start on a port that another socket holds is refused in the page's banner.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/page_script.h"
#include "json/reader.h"
#include "net/remote_server.h"
#include "net/running_server.h"
#include "net/running_workers.h"
#include "support/temp_folder.h"
#include "window/mouse_clicks.h"
#include "window/page_waits.h"
#include "window/refused_press.h"

namespace veldmark {
namespace {

// Page helpers for the scripts below: wait for an element, find a button by its text.
const std::string page_helpers = R"(
  const until = async (find, ms = )" + page_wait_in_script() + R"() => {
    for (const end = Date.now() + ms; ; await new Promise((tick) => setTimeout(tick, 50))) {
      const found = find();
      if (found) return found;
      if (Date.now() > end) throw new Error('not seen in time: ' + find);
    }
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  const dayShown = () => document.querySelector('.tb-date .sub')?.textContent;
)";

// The browser script, run by node with its output and input piped to the test.
class BrowserProcess {
 public:
  explicit BrowserProcess(const std::string& address) {
    GError* error = nullptr;
    process_ = g_subprocess_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE), &error,
        VELDMARK_NODE, VELDMARK_HOSTED_BROWSER, address.c_str(), nullptr);
    if (process_ == nullptr) {
      ADD_FAILURE() << "cannot start the browser script: " << error->message;
      g_error_free(error);
      return;
    }
    lines_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
  }
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;
  ~BrowserProcess() {
    if (process_ == nullptr) return;
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(lines_);
    g_object_unref(process_);
  }

  // The next report, read while the window's main loop keeps running.
  std::optional<Json> next_report() {
    if (process_ == nullptr) return std::nullopt;
    struct Read {
      bool done = false;
      std::optional<std::string> line;
    } read;
    g_data_input_stream_read_line_async(
        lines_, G_PRIORITY_DEFAULT, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto& read = *static_cast<Read*>(data);
          gchar* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, nullptr, nullptr);
          if (line != nullptr) read.line = line;
          g_free(line);
          read.done = true;
        },
        &read);
    // The read must end before `read` goes away; the script's own waits are bounded.
    run_loop_until([&] { return read.done; }, std::chrono::hours(1));
    if (!read.line) return std::nullopt;
    auto report = json::parse(*read.line);
    if (!report) return std::nullopt;
    return std::move(*report);
  }

  // Lets the script go on to its next step.
  void go_on() {
    g_output_stream_write_all(g_subprocess_get_stdin_pipe(process_), "\n", 1, nullptr, nullptr, nullptr);
  }

 private:
  GSubprocess* process_ = nullptr;
  GDataInputStream* lines_ = nullptr;
};

class HostingFromTheWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { has_display_ = gtk_init_check(nullptr, nullptr); }

  void SetUp() override {
    if (!has_display_) GTEST_SKIP() << "no display to open the window on";
    auto opts = json::parse(R"({"opts":{"club_name":"Window FC","country":"Iberia","difficulty":"easy","seed":5}})");
    ASSERT_TRUE(invoke_handler(app_, "new_game", *opts).value().has_value());
    window_ = open_main_window(config_, [this](std::string_view name, const Json& args) {
      // The page asks for the default port; here it hosts on a port the test
      // holds, so that no other server of the machine is given it once
      // hosting stops, and only this one could answer the browser there.
      if (name == "start_host") return invoke_handler(app_, name, Json{{"port", held_.number()}});
      // The stopped server's workers tell when it has let go of its port.
      if (name == "stop_host") {
        (void)app_.host.with([this](std::optional<HostHandle>& host) {
          if (host) stopped_workers_ = host->workers;
        });
      }
      return invoke_handler(app_, name, args);
    });
    g_signal_connect(window_.view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loaded) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(loaded) = true;
                     }),
                     &loaded_);
    ASSERT_TRUE(run_loop_until([&] { return loaded_; }, page_wait));
  }

  void TearDown() override {
    if (window_.window != nullptr) gtk_widget_destroy(GTK_WIDGET(window_.window));
    (void)invoke_handler(app_, "stop_host", Json::object());
  }

  // Longer than the few waits of a script together.
  std::expected<std::string, std::string> run(std::string_view body) {
    return run_in_page(window_.view, page_helpers + std::string(body), config_.bridge_property, 4 * page_wait);
  }

  static inline bool has_display_ = false;
  const net_testing::HeldPort held_;
  testing_support::TempFolder folder_;
  AppState app_{folder_.path() / "saves"};
  AppConfig config_ = build_app_context(interface_files());
  MainWindow window_;
  bool loaded_ = false;
  std::shared_ptr<RunningWorkers> stopped_workers_;
};

TEST_F(HostingFromTheWindow, ABrowserPlaysTheShownAddressUntilHostingStops) {
  const auto address = run(R"(
    const all = (selector) => [...document.querySelectorAll(selector)];
    (await until(() => all('.nav-btn').find((b) => b.textContent.includes('Play Together')))).click();
    (await until(() => button('Start hosting'))).click();
    const shown = await until(() => all('.pt-url code').find((c) => c.textContent.includes('localhost')));
    return shown.textContent;)");
  ASSERT_TRUE(address.has_value()) << address.error();
  ASSERT_TRUE(address->starts_with("http://localhost:")) << *address;

  BrowserProcess browser(*address);
  const auto advanced = browser.next_report();
  ASSERT_TRUE(advanced.has_value()) << "the browser did not advance the day";
  const std::string day = advanced->value("day", "");
  // The window follows only through its sync poll, every 3.5 s: the wait, many polls long, tells
  // that from never following however busy the machine is.
  const auto followed = run(R"(
    const day = )" + Json(day).dump() + R"(;
    await until(() => dayShown() === day);
    return dayShown();)");
  ASSERT_TRUE(followed.has_value()) << "the window did not follow through its poll: " << followed.error();
  EXPECT_EQ(*followed, day);

  const auto stopped = run(R"(
    (await until(() => button('Stop hosting'))).click();
    const stopped = () => document.querySelector('.pt-status-title')?.textContent === 'Not hosting';
    return await until(() => stopped() && document.querySelector('.toast')?.textContent);)");
  ASSERT_TRUE(stopped.has_value()) << stopped.error();
  EXPECT_EQ(*stopped, "Hosting stopped.");
  // Once the stopped server's workers have left, nothing answers the browser any more.
  ASSERT_NE(stopped_workers_, nullptr) << "the page did not stop hosting through the bridge";
  ASSERT_TRUE(stopped_workers_->wait_until_none(std::chrono::seconds(60))) << "the stopped server kept running";

  browser.go_on();
  const auto refused = browser.next_report();
  ASSERT_TRUE(refused.has_value()) << "the browser's call after the stop did not fail";
  // The host is gone, so the browser's own fetch fails and the page tells why the day did not move.
  EXPECT_TRUE(refused->value("fetchError", Json()).is_string()) << refused->dump();
  EXPECT_EQ(refused->value("banner", ""), "⚠ Failed to advance.");
}

// The system refuses hosting on a port that another socket listens on. The page shows the refusal
// in its banner, which hangs over the screen: the Start hosting the mouse pressed stays where it
// stood, and the banner shows clear of it.
TEST_F(HostingFromTheWindow, ARefusedStartLeavesTheButtonWhereItStood) {
  namespace ip = boost::asio::ip;
  boost::asio::io_context io;
  ip::tcp::acceptor listener(io);
  boost::system::error_code error;
  listener.open(ip::tcp::v4(), error);
  if (!error) listener.set_option(boost::asio::socket_base::reuse_address(true), error);
  if (!error) listener.bind({ip::address_v4::any(), held_.number()}, error);
  if (!error) listener.listen(boost::asio::socket_base::max_listen_connections, error);
  ASSERT_FALSE(error) << "no socket listens on the held port: " << error.message();
  const auto refusal = invoke_handler(app_, "start_host", Json{{"port", held_.number()}});
  ASSERT_TRUE(refusal.has_value() && !refusal->has_value()) << "hosting started on a port another socket listens on";

  const auto placed = run(R"(
    (await until(() => [...document.querySelectorAll('.nav-btn')].find((b) => b.textContent.includes('Play Together')))).click();
    const start = await until(() => button('Start hosting'));
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    const box = start.getBoundingClientRect();
    return JSON.stringify({size: `${innerWidth}x${innerHeight}`, x: box.left + box.width / 2, y: box.top + box.height / 2,
                           top: box.top});)");
  ASSERT_TRUE(placed.has_value()) << placed.error();
  const auto before = json::parse(*placed);
  ASSERT_TRUE(before.has_value()) << *placed;
  SCOPED_TRACE("at " + (*before)["size"].get<std::string>());

  click_at(window_.view, (*before)["x"].get<double>(), (*before)["y"].get<double>());
  const auto refused = run(R"(
    const sentence = )" + Json(refusal->error()).dump() + R"(;
    const banner = await until(() => [...document.querySelectorAll('.error-banner')].find((b) => b.textContent.includes(sentence)));
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));)" +
                            banner_beside_pressed("button('Start hosting')"));
  ASSERT_TRUE(refused.has_value()) << refused.error();
  const auto after = json::parse(*refused);
  ASSERT_TRUE(after.has_value()) << *refused;
  expect_pressed_kept_clear(*before, *after, "Start hosting");
}

}  // namespace
}  // namespace veldmark
