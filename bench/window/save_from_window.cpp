// A save from the window as the player makes it: a late game (2.6 MB saved)
// shown on the Saves screen, beside 20 saves of the same game already in the
// folder, whose button is clicked until the screen has settled again (the
// reply, the toast and the refreshed list of slots). Beside it, the time the
// backend itself spends in save_game and in list_saves: the first listing
// finds every file new.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../late_game.h"
#include "desktop/app_state.h"
#include "desktop/dispatcher.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/page_script.h"
#include "json/reader.h"
#include "shell/game_access.h"

namespace {

using namespace veldmark;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 7;
constexpr int saves_in_folder = 20;

// Returns the time of each save in milliseconds, first save first.
constexpr const char* clicks = R"(
  const settled = (test) => new Promise((resolve) => {
    if (test()) return resolve(performance.now());
    const watch = new MutationObserver(() => {
      if (!test()) return;
      watch.disconnect();
      resolve(performance.now());
    });
    watch.observe(document.body, {subtree: true, childList: true, attributes: true, characterData: true});
  });
  const saveButton = () => [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Save to'));
  await settled(() => document.querySelector('.nav-btn') !== null);
  [...document.querySelectorAll('.nav-btn')].find((b) => b.textContent.includes('Saves')).click();
  await settled(() => saveButton() !== undefined && !document.body.textContent.includes('Loading…'));
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    const start = performance.now();
    saveButton().click();
    await settled(() => saveButton().disabled);
    times.push((await settled(() => !saveButton().disabled)) - start);
  }
  return JSON.stringify(times);
)";

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The late game saved under `count` slots of its own.
bool fill_saves_folder(AppState& app, int count) {
  for (int slot = 1; slot <= count; ++slot) {
    const auto saved = invoke_handler(app, "save_game", Json::object({{"slot", fmt::format("career-{:02}", slot)}}));
    if (!saved || !*saved) return false;
  }
  return true;
}

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "the save benchmark needs a display\n");
    return 1;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "veldmark-save-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const AppConfig config = build_app_context(interface_files());
  AppState app(std::filesystem::path(folder) / "saves");
  if (!bench::three_seasons_game() || !replace_game(*app.game, *bench::three_seasons_game())) {
    std::fprintf(stderr, "the late game could not be built\n");
    return 1;
  }
  if (!fill_saves_folder(app, saves_in_folder)) {
    std::fprintf(stderr, "the saves folder could not be filled\n");
    return 1;
  }
  std::map<std::string, std::vector<double>> backend;
  // A save that was refused, or a listing that left the saves out, would be
  // timed in place of the work the figures name.
  std::string refused;
  const MainWindow window = open_main_window(config, [&](std::string_view name, const Json& args) {
    const auto start = Clock::now();
    auto outcome = invoke_handler(app, name, args);
    backend[std::string(name)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    const bool timed = name == "save_game" || name == "list_saves";
    if (timed && refused.empty() && (!outcome || !*outcome || **outcome == "[]")) {
      refused = fmt::format("{} answered {}", name, !outcome ? "nothing" : *outcome ? "no saves" : outcome->error());
    }
    return outcome;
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
  const auto result =
      run_in_page(window.view, "const rounds = " + std::to_string(rounds) + ";" + clicks, config.bridge_property);
  std::filesystem::remove_all(folder);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  if (!refused.empty()) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return 1;
  }
  std::vector<double> times;
  for (const Json& time : json::parse(*result).value_or(Json::array())) times.push_back(time.get<double>());
  if (times.size() != rounds) {
    std::fprintf(stderr, "the page timed %zu of %d clicks\n", times.size(), rounds);
    return 1;
  }
  const std::vector<double>& saved = backend["save_game"];
  const std::vector<double>& listed = backend["list_saves"];
  // The page lists before the first click, then once after each save.
  if (saved.size() != rounds || listed.size() <= rounds) {
    std::fprintf(stderr, "%zu saves and %zu listings for %d clicks\n", saved.size(), listed.size(), rounds);
    return 1;
  }
  std::printf("save from the window, %d saves in the folder, click to the list refreshed: "
              "first %.0f ms, later %.0f ms median (goal: under 300 ms)\n",
              saves_in_folder, times.front(), median({times.begin() + 1, times.end()}));
  std::printf("  the backend's own save_game:  first %.0f ms, %.0f ms median\n", saved.front(), median(saved));
  std::printf("  the backend's own list_saves: first, every file new, %.0f ms; after each save %.0f ms median\n",
              listed.front(), median({listed.end() - rounds, listed.end()}));
  return 0;
}
