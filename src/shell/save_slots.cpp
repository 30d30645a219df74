#include "shell/save_slots.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <expected>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "api/build_game_view.h"
#include "api/save_commands.h"
#include "api/save_slot_views.h"
#include "json/utf8.h"
#include "save/slot_name.h"
#include "shell/file_handle.h"
#include "shell/game_access.h"
#include "shell/save_file.h"
#include "shell/save_listing.h"
#include "shell/saves_folder.h"

namespace veldmark {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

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

// A hidden name in the same folder, without the save extension so that
// listing never shows it. Its length is fixed, so any slot whose own file
// name fits has a temporary that fits too. The process id it carries is a
// hint for the sweep, which skips the temporaries of other running
// processes; whether a save is still writing it, its lock tells.
std::string temporary_name(std::uint64_t number) { return fmt::format(".{:010}-{:020}.tmp", ::getpid(), number); }

// Whether `path` still names the file open as `fd`, not a file made under
// the same name after it was removed.
bool still_named(const fs::path& path, int fd) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// A save's temporary file, beside its target under a name no other file
// has, and locked from its creation until it is renamed or removed, so that
// no save in any process takes it for a crash's leftover.
//
// Between creating the file and locking it, a sweep may lock it first. The
// sweep removes a file only while it holds the lock and the name still
// names that very file, and the save goes on only once it holds the lock
// and the name still names its own file. So either the sweep sees the save's
// lock and leaves the file, or the save finds its name gone or taken and
// moves on to the next.
class Temporary {
 public:
  explicit Temporary(const fs::path& folder) : folder_(folder) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (lock_ >= 0) ::close(lock_);
  }

  // Opens the file for writing. The descriptor it answers may be closed on
  // its own: the lock stays held through another one until this object
  // goes. A name already on the disk, or lost to a sweep, gives way to the
  // next one.
  std::expected<int, std::error_code> create() {
    for (std::uint64_t number = 0;; ++number) {
      path_ = folder_ / temporary_name(number);
      FileHandle file(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (file.get() < 0) {
        if (errno == EEXIST) continue;
        return std::unexpected(last_error());
      }
      if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        // A sweep holds the lock and removes the file.
        if (errno == EWOULDBLOCK) continue;
        return std::unexpected(last_error());
      }
      if (!still_named(path_, file.get())) continue;
      lock_ = ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0);
      if (lock_ < 0) {
        const std::error_code error = last_error();
        ::unlink(path_.c_str());
        return std::unexpected(error);
      }
      return file.release();
    }
  }

  const fs::path& path() const { return path_; }

 private:
  fs::path folder_;
  fs::path path_;
  int lock_ = -1;
};

// Removes the temporary at `path` if no save holds its lock, as a save cut
// short by a crash or a kill leaves it. The lock is tried, never waited for.
void remove_if_unlocked(const fs::path& path) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  if (still_named(path, file.get())) ::unlink(path.c_str());
}

// Removes the temporary files that no save is writing any more. A file
// named by another running process is left to it, since a build that did
// not lock its temporaries may be writing it; one named by this process's
// id or by a process that does not exist here goes once its lock is free,
// since a process in another PID namespace may share the id or have one
// unknown here.
void remove_abandoned_temporaries(const fs::path& saves_dir) {
  for_each_entry(saves_dir, [&](std::string_view name) {
    const auto writer = temporary_writer(name);
    if (!writer) return;
    if (*writer == ::getpid() || (::kill(*writer, 0) != 0 && errno == ESRCH)) remove_if_unlocked(saves_dir / name);
  });
}

// Writes the whole text beside the target, flushes it to the disk and then
// renames it over the target, so the target always holds a whole save.
std::expected<void, std::error_code> replace_file(const fs::path& target, std::string_view text) {
  // Declared first, so that its lock outlasts the write, the rename and
  // the removal on failure.
  Temporary claimed(target.parent_path());
  const auto created = claimed.create();
  if (!created) return std::unexpected(created.error());
  FileHandle file(*created);
  const fs::path& temporary = claimed.path();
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

// The saves in the folder, counted by their names as the listing takes
// them, without opening any.
std::size_t count_saves(const fs::path& saves_dir) {
  std::size_t count = 0;
  for_each_entry(saves_dir, [&](std::string_view name) { count += save_stem(name) ? 1 : 0; });
  return count;
}

// Whether any entry has the name, a link or a folder as well as a file.
bool name_taken(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Held by a save that adds a slot from its count of the folder until its
// file is in place, so that the saves of this process's threads cannot all
// count the last free place as theirs.
std::mutex adding_a_slot;

// Writes the save text to the slot's file. A save that would add a slot
// first makes sure the folder has room for it.
Answer<void> write_slot(const fs::path& saves_dir, std::string_view slot, std::string_view text) {
  const fs::path target = save_slot_path(saves_dir, slot);
  std::unique_lock<std::mutex> adding;
  if (!name_taken(target)) {
    adding = std::unique_lock(adding_a_slot);
    if (!name_taken(target) && count_saves(saves_dir) >= save_slot_limit) {
      return std::unexpected(fmt::format(
          "The saves folder is full — it keeps {} saved games. Save over one of them, or delete a save file from "
          "the folder, to make room.",
          save_slot_limit));
    }
  }
  if (auto written = replace_file(target, text); !written) return std::unexpected(io_error_text(written.error()));
  return {};
}

// A game decoded from a save, and its view, built before the game lock is
// taken.
struct LoadedGame {
  GameState game;
  GameView view;
};

Answer<LoadedGame> decode_loaded_game(std::string_view bytes, std::string_view slot) {
  if (!json::is_valid_utf8(bytes)) return std::unexpected(fmt::format("No save in slot '{}'", slot));
  auto loaded = api_load_game(bytes);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  GameView view = build_game_view(*loaded);
  return LoadedGame{std::move(*loaded), std::move(view)};
}

// Puts the loaded game in place of the running one, and answers its view.
Answer<GameView> put_in_place(GameSlot& game, Answer<LoadedGame> loaded) {
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  if (auto replaced = replace_game(game, std::move(loaded->game)); !replaced) {
    return std::unexpected(std::move(replaced.error()));
  }
  return std::move(loaded->view);
}

// What the player reads when the slot's file cannot be loaded.
std::string load_refusal(SaveFileRefusal refusal, std::string_view slot) {
  switch (refusal) {
    case SaveFileRefusal::too_large:
      return fmt::format("The file in slot '{}' is larger than {} MiB, too large to be a save.", slot,
                         save_file_limit >> 20);
    case SaveFileRefusal::builds_too_much:
      return std::string(too_many_values);
    case SaveFileRefusal::unreadable:
      break;
  }
  return fmt::format("No save in slot '{}'", slot);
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
  if (auto written = write_slot(saves_dir, slot, saved->text); !written) {
    return std::unexpected(std::move(written.error()));
  }
  return std::move(saved->summary);
}

Answer<GameView> load_game_slot(GameSlot& game, const fs::path& saves_dir, std::string_view slot) {
  auto loaded = read_save_file<Answer<LoadedGame>>(save_slot_path(saves_dir, slot), save_reading_budget(),
                                                   [&](std::string_view bytes) { return decode_loaded_game(bytes, slot); });
  return loaded ? put_in_place(game, std::move(*loaded)) : std::unexpected(load_refusal(loaded.error(), slot));
}

std::vector<SaveSlotSummary> list_save_slots(const fs::path& saves_dir) {
  return list_save_slots(saves_dir, std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<SaveSlotSummary> list_save_slots(const fs::path& saves_dir, unsigned threads) {
  // Never destroyed, so that a server worker that lists while the program
  // exits still finds it whole.
  static SaveListing& listing = *new SaveListing(save_reading_budget(), summarize_save);
  return listing.list(saves_dir, threads);
}

}  // namespace veldmark
