// The desktop round trip: the page calls get_state through the bridge and
// gets the parsed game view back, beside an empty echo through the same
// bridge. The page makes its calls one after another, each as soon as the
// previous reply has reached it, so the time from one call's arrival to the
// next is one whole round trip: page, bridge, command, reply, page. The
// program clocks those arrivals, since the page's own clock is too coarse.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/page_script.h"

namespace {

using namespace veldmark;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 500;

constexpr const char* calls = R"(
  const bridge = window[property];
  await bridge.invoke('new_game', {opts: {club_name: 'Bench Town', country: 'Iberia', difficulty: 'medium', seed: 1}});
  for (const command of ['get_state', 'echo']) {
    for (let i = 0; i <= rounds; ++i) await bridge.invoke(command, {});
  }
  return 'done';
)";

long median_microseconds(const std::vector<Clock::time_point>& arrivals) {
  std::vector<long> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    gaps.push_back(std::chrono::duration_cast<std::chrono::microseconds>(arrivals[i] - arrivals[i - 1]).count());
  }
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  return gaps[gaps.size() / 2];
}

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "the bridge benchmark needs a display\n");
    return 1;
  }
  const AppConfig config = build_app_context(interface_files());
  AppState app(std::filesystem::temp_directory_path() / "veldmark-bench-saves");
  std::vector<Clock::time_point> get_state;
  std::vector<Clock::time_point> echo;
  const MainWindow window = open_main_window(config, [&](std::string_view name, const Json& args) {
    if (name == "echo") {
      echo.push_back(Clock::now());
      return std::optional<CommandOutcome>(CommandOutcome("{}"));
    }
    if (name == "get_state") get_state.push_back(Clock::now());
    return invoke_handler(app, name, args);
  });
  bool loaded = false;
  g_signal_connect(window.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                   }),
                   &loaded);
  if (!run_loop_until([&] { return loaded; }, std::chrono::seconds(30))) {
    std::fprintf(stderr, "the page did not load\n");
    return 1;
  }
  const std::string body = "const rounds = " + std::to_string(rounds) + ";" + calls;
  if (auto result = run_in_page(window.view, body, config.bridge_property); !result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  std::printf("desktop round trip, page to get_state and back: %ld us median (goal: under 2000 us)\n",
              median_microseconds(get_state));
  std::printf("  empty echo through the same bridge:            %ld us median\n", median_microseconds(echo));
  return 0;
}
