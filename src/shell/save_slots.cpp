#include "shell/save_slots.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "api/build_game_view.h"
#include "api/save_commands.h"
#include "api/save_slot_views.h"
#include "json/utf8.h"
#include "save/slot_name.h"
#include "shell/game_access.h"
#include "shell/save_summary_cache.h"

namespace veldmark {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Closes a file descriptor when the scope ends.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failure to close can be reported.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Closes a folder's listing when the scope ends.
struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// Calls `visit` with the name of each entry of the folder, in the order the
// system lists them; a folder that cannot be opened has none. An entry that
// the system fails to read is skipped; failing again straight after means
// the folder cannot be read any further.
template <class Visit>
void for_each_entry(const fs::path& path, Visit&& visit) {
  const std::unique_ptr<DIR, FolderCloser> folder(::opendir(path.c_str()));
  if (!folder) return;
  bool failed_last = false;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder.get());
    if (entry == nullptr) {
      if (errno == 0 || failed_last) return;
      failed_last = true;
      continue;
    }
    failed_last = false;
    visit(std::string_view(entry->d_name));
  }
}

std::expected<std::string, std::error_code> read_to_end(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

std::expected<std::string, std::error_code> read_whole_file(const fs::path& path) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(last_error());
  return read_to_end(file.get());
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// The process that wrote a temporary file: a hidden name ending in
// ".{pid}-{n}.tmp", as this build's names and earlier builds' longer ones do.
std::optional<pid_t> temporary_writer(std::string_view name) {
  constexpr std::string_view suffix = ".tmp";
  if (!name.starts_with('.') || !name.ends_with(suffix)) return std::nullopt;
  name.remove_suffix(suffix.size());
  name.remove_prefix(name.rfind('.') + 1);
  const char* const end = name.data() + name.size();
  pid_t pid = 0;
  const auto [after_pid, pid_error] = std::from_chars(name.data(), end, pid);
  if (pid_error != std::errc() || pid <= 0 || after_pid == end || *after_pid != '-') return std::nullopt;
  std::uint64_t number = 0;
  const auto [after_number, number_error] = std::from_chars(after_pid + 1, end, number);
  if (number_error != std::errc() || after_number != end) return std::nullopt;
  return pid;
}

// The names of the temporary files that this process is writing right now.
// A temporary that bears this process's id and is not among them was left
// by a killed run that had the same id, as every run in a PID namespace of
// its own has.
struct TemporariesInProgress {
  std::mutex mutex;
  std::set<std::string, std::less<>> names;
};

// Never destroyed, so that a server worker that saves while the program
// exits still finds it whole.
TemporariesInProgress& temporaries_in_progress() {
  static TemporariesInProgress& temporaries = *new TemporariesInProgress();
  return temporaries;
}

// A hidden name in the same folder, without the save extension so that
// listing never shows it. Its length is fixed, so any slot whose own file
// name fits has a temporary that fits too; it names its writer's process, so
// that a later save can tell a write still in progress from one that a crash
// abandoned.
std::string temporary_name(std::uint64_t number) { return fmt::format(".{:010}-{:020}.tmp", ::getpid(), number); }

// A temporary file of this process, created beside its target under a name
// that no other file has, and counted as in progress until it goes out of
// scope.
class Temporary {
 public:
  explicit Temporary(const fs::path& folder) : folder_(folder) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() { release(); }

  // Opens the file for writing; a name already taken, in progress or on the
  // disk, gives way to the next one.
  int create() {
    for (std::uint64_t number = 0;; ++number) {
      if (!claim(temporary_name(number))) continue;
      const int fd = ::open(path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0 || errno != EEXIST) return fd;
      release();
    }
  }

  fs::path path() const { return folder_ / name_; }

 private:
  bool claim(std::string name) {
    TemporariesInProgress& temporaries = temporaries_in_progress();
    const std::lock_guard hold(temporaries.mutex);
    if (!temporaries.names.insert(name).second) return false;
    name_ = std::move(name);
    return true;
  }

  void release() {
    if (name_.empty()) return;
    TemporariesInProgress& temporaries = temporaries_in_progress();
    const std::lock_guard hold(temporaries.mutex);
    temporaries.names.erase(name_);
    name_.clear();
  }

  fs::path folder_;
  std::string name_;
};

// Removes the temporary files whose writer is gone, as a kill in the middle
// of a save leaves them. A file of another process still running may be a
// save in progress and stays; so does one this process is writing. The
// check and the removal hold the lock, so that no save claims the name in
// between.
void remove_abandoned_temporaries(const fs::path& saves_dir) {
  for_each_entry(saves_dir, [&](std::string_view name) {
    const auto writer = temporary_writer(name);
    if (!writer) return;
    if (*writer == ::getpid()) {
      TemporariesInProgress& temporaries = temporaries_in_progress();
      const std::lock_guard hold(temporaries.mutex);
      if (!temporaries.names.contains(name)) ::unlink((saves_dir / name).c_str());
    } else if (::kill(*writer, 0) != 0 && errno == ESRCH) {
      ::unlink((saves_dir / name).c_str());
    }
  });
}

// Writes the whole text beside the target, flushes it to the disk and then
// renames it over the target, so the target always holds a whole save.
std::expected<void, std::error_code> replace_file(const fs::path& target, std::string_view text) {
  Temporary claimed(target.parent_path());
  FileHandle file(claimed.create());
  if (file.get() < 0) return std::unexpected(last_error());
  const fs::path temporary = claimed.path();
  bool written = write_all(file.get(), text) && ::fsync(file.get()) == 0;
  std::error_code error = written ? std::error_code() : last_error();
  if (!file.close() && written) {
    written = false;
    error = last_error();
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return std::unexpected(error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const std::error_code error = last_error();
    ::unlink(temporary.c_str());
    return std::unexpected(error);
  }
  return {};
}

// A file name's stem and extension: the extension is the text after the
// last '.'; a name without a '.', or whose only '.' starts it, has none.
struct NameParts {
  std::string_view stem;
  std::string_view extension;
  bool has_extension = false;
};

NameParts split_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

// The summary of one save file, or nothing for a file that cannot be read.
// A file that has not changed since the last listing is not read again.
std::optional<ListedSave> list_save_file(const SaveSummaryCache& cache, const std::string& path,
                                         const std::string& slot) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) return std::nullopt;
  const FileIdentity identity = file_identity(status);
  if (auto kept = cache.find(path, identity)) return kept;
  const auto text = read_to_end(file.get());
  if (!text) return std::nullopt;
  ListedSave save{.identity = identity, .summary = std::nullopt};
  if (!json::is_valid_utf8(*text)) return save;
  if (const auto loaded = api_load_game(*text)) save.summary = save_slot_summary(*loaded, slot);
  return save;
}

}  // namespace

fs::path save_slot_path(const fs::path& saves_dir, std::string_view slot) { return saves_dir / save_file_name(slot); }

void sort_save_summaries(std::vector<SaveSlotSummary>& summaries) {
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const SaveSlotSummary& a, const SaveSlotSummary& b) { return a.slot < b.slot; });
}

std::string io_error_text(const std::error_code& error) {
  return fmt::format("{} (os error {})", error.message(), error.value());
}

Answer<SaveSlotSummary> save_game_slot(GameSlot& game, const fs::path& saves_dir, std::string_view slot) {
  std::error_code made;
  fs::create_directories(saves_dir, made);
  if (made) return std::unexpected(io_error_text(made));
  remove_abandoned_temporaries(saves_dir);
  auto saved = with_running_game(game, [&](const GameState& running) { return api_save_game(running, slot); });
  if (!saved) return std::unexpected(std::move(saved.error()));
  if (auto written = replace_file(save_slot_path(saves_dir, slot), saved->text); !written) {
    return std::unexpected(io_error_text(written.error()));
  }
  return std::move(saved->summary);
}

Answer<GameView> load_game_slot(GameSlot& game, const fs::path& saves_dir, std::string_view slot) {
  auto text = read_whole_file(save_slot_path(saves_dir, slot));
  if (!text || !json::is_valid_utf8(*text)) return std::unexpected(fmt::format("No save in slot '{}'", slot));
  auto loaded = api_load_game(*text);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  GameView view = build_game_view(*loaded);
  if (auto replaced = replace_game(game, std::move(*loaded)); !replaced) {
    return std::unexpected(std::move(replaced.error()));
  }
  return view;
}

std::vector<SaveSlotSummary> list_save_slots(const fs::path& saves_dir) {
  // Never destroyed, so that a server worker that lists while the program
  // exits still finds it whole.
  static SaveSummaryCache& cache = *new SaveSummaryCache();
  std::map<std::string, ListedSave> listed;
  std::vector<SaveSlotSummary> summaries;
  for_each_entry(saves_dir, [&](std::string_view name) {
    const NameParts parts = split_name(name);
    if (!parts.has_extension || parts.extension != "vmsave") return;
    const std::string slot = json::is_valid_utf8(parts.stem) ? std::string(parts.stem) : std::string();
    std::string path = saves_dir / name;
    auto save = list_save_file(cache, path, slot);
    if (!save) return;
    if (save->summary) summaries.push_back(*save->summary);
    listed.insert_or_assign(std::move(path), std::move(*save));
  });
  cache.replace(std::move(listed));
  sort_save_summaries(summaries);
  return summaries;
}

}  // namespace veldmark
