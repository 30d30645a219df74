#include "desktop/app_state.h"

#include <cstdlib>
#include <stdexcept>

namespace veldmark {

namespace fs = std::filesystem;

namespace {

// An environment variable that holds an absolute path; relative values are
// ignored, as the XDG base directory rules ask.
std::optional<fs::path> absolute_from_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<fs::path> resolve_data_dir(std::string_view identifier) {
  if (auto data_home = absolute_from_env("XDG_DATA_HOME")) return *data_home / identifier;
  if (auto home = absolute_from_env("HOME")) return *home / ".local" / "share" / identifier;
  return std::nullopt;
}

AppState setup_app_state(const std::optional<fs::path>& data_dir) {
  fs::path saves = data_dir.value_or(fs::path(".")) / "saves";
  std::error_code ignored;
  fs::create_directories(saves, ignored);
  return AppState(std::move(saves));
}

fs::path saves_dir_path(AppState& app) {
  auto path = app.saves_dir.with([](const fs::path& saves) { return saves; });
  // Nothing that can fail runs under this lock, so a poisoned mark means a broken program.
  if (!path) throw std::logic_error("the saves folder's lock is poisoned");
  return *path;
}

}  // namespace veldmark
