// Files under a save's name that no save of this program makes: a pipe, a
// device, a file of any size. Each is refused at once by loading and left
// out by listing, while a link to a real save still counts as that save.

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/save_commands.h"
#include "rules/new_game.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

namespace fs = std::filesystem;

std::string sample_save_text(std::string club) {
  NewGameOptions options;
  options.club_name = std::move(club);
  options.country = "Nederland";
  options.difficulty = Difficulty::Medium;
  options.seed = 4;
  return api_save_game(generate_new_game(options), "label")->text;
}

void write_bytes(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A save padded with trailing spaces, which every reader takes as part of
// the save, to `size` bytes in all.
void write_padded_save(const fs::path& path, std::size_t size) {
  std::string text = sample_save_text("Padded");
  text.resize(size, ' ');
  write_bytes(path, text);
}

// The memory a process holds resident, in bytes; 0 once it is gone.
std::size_t resident_bytes(pid_t process) {
  std::ifstream statm(fmt::format("/proc/{}/statm", process));
  std::size_t pages = 0, resident_pages = 0;
  statm >> pages >> resident_pages;
  return resident_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// What `work` answers, run in a child process that is stopped once it has
// run for 2 minutes or holds 2 GiB, so that a call that waits forever or grows
// without end fails the test instead of hanging it or filling the machine.
// The calls under test answer at once in a few megabytes.
std::optional<std::string> answer_apart(const std::function<std::string()>& work) {
  constexpr auto deadline = std::chrono::minutes(2);
  constexpr std::size_t memory_cap = std::size_t{2} << 30;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    const std::string answer = work();
    for (std::string_view rest = answer; !rest.empty();) {
      const ssize_t count = ::write(ends[1], rest.data(), rest.size());
      if (count <= 0) ::_exit(1);
      rest.remove_prefix(static_cast<std::size_t>(count));
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return std::nullopt;
  }
  std::string answer;
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!ended && std::chrono::steady_clock::now() < until && resident_bytes(child) < memory_cap) {
    pollfd readable{.fd = ends[0], .events = POLLIN, .revents = 0};
    if (::poll(&readable, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t count = ::read(ends[0], buffer, sizeof buffer);
    if (count > 0) answer.append(buffer, static_cast<std::size_t>(count));
    ended = count == 0 || (count < 0 && errno != EINTR);
  }
  ::close(ends[0]);
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

struct OddFile {
  std::string_view what;
  // Puts the file at the given path, the file of the slot "odd".
  std::function<void(const fs::path&)> make;
  // The answer to loading "odd", and the slots listed beside the save "real".
  std::string loaded;
  std::string listed;
};

// Names the case in a failure's message.
void PrintTo(const OddFile& odd, std::ostream* out) { *out << odd.what; }

class OddSaveFiles : public ::testing::TestWithParam<OddFile> {
 protected:
  testing_support::TempFolder folder;
  fs::path saves = folder.path() / "saves";
};

TEST_P(OddSaveFiles, AreRefusedAtOnceOrLoadAsTheSaveTheyHold) {
  const OddFile& odd = GetParam();
  fs::create_directories(saves);
  write_bytes(saves / "real.vmsave", sample_save_text("Real"));
  odd.make(saves / "odd.vmsave");
  const auto answer = answer_apart([&] {
    GameSlot game;
    const auto loaded = load_game_slot(game, saves, "odd");
    std::vector<std::string> slots;
    for (const SaveSlotSummary& summary : list_save_slots(saves)) slots.push_back(summary.slot);
    return fmt::format("{}\n{}", loaded ? loaded->club.name : loaded.error(), fmt::join(slots, " "));
  });
  ASSERT_TRUE(answer.has_value()) << "loading or listing did not answer in time, or grew too large";
  EXPECT_EQ(*answer, odd.loaded + "\n" + odd.listed);
}

const OddFile odd_files[] = {
    {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "No save in slot 'odd'",
     "real"},
    {"a link to a device that never ends",
     [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
     "No save in slot 'odd'",
     "real"},
    {"a save one byte over the bound",
     [](const fs::path& file) { write_padded_save(file, save_file_limit + 1); },
     "The file in slot 'odd' is larger than 32 MiB, too large to be a save.",
     "real"},
    {"a save just at the bound",
     [](const fs::path& file) { write_padded_save(file, save_file_limit); },
     "Padded",
     "odd real"},
    {"a link to a save outside the folder",
     [](const fs::path& file) {
       const fs::path elsewhere = file.parent_path().parent_path() / "elsewhere.vmsave";
       write_bytes(elsewhere, sample_save_text("Linked"));
       fs::create_symlink(elsewhere, file);
     },
     "Linked",
     "odd real"},
};

INSTANTIATE_TEST_SUITE_P(Files, OddSaveFiles, ::testing::ValuesIn(odd_files),
                         [](const ::testing::TestParamInfo<OddFile>& info) {
                           std::string name(info.param.what);
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace veldmark
