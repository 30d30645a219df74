// Files under a save's name that no save of this program makes: a pipe, a
// device, a file of any size or shape. Each is refused at once and in little
// memory by loading and left out by listing, while a link to a real save
// still counts as that save.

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

#include "save/save_loader.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "support/address_sanitizer.h"
#include "support/new_game_save.h"
#include "support/process_memory.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A save padded with trailing spaces, which every reader takes as part of
// the save, to `size` bytes in all.
void write_padded_save(const fs::path& path, std::size_t size) {
  std::string text = testing_support::new_game_save("Padded");
  text.resize(size, ' ');
  write_bytes(path, text);
}

// A save of sound metadata whose game is `before`, then `unit(i)` for i from
// 0 with commas between as many times as fit in a file at the bound, then
// `after`.
void write_filled_save(const fs::path& path, std::string_view before,
                       const std::function<std::string(std::size_t)>& unit, std::string_view after) {
  const std::string sample = testing_support::new_game_save("Filled");
  std::string text = sample.substr(0, sample.find("\"payload\""));
  text.append("\"payload\": ").append(before);
  const std::size_t room = save_file_limit - after.size() - 2;
  for (std::size_t i = 0;; ++i) {
    const std::string next = (i == 0 ? "" : ",") + unit(i);
    if (text.size() + next.size() > room) break;
    text += next;
  }
  text.append(after).append("}");
  write_bytes(path, text);
}

// A sample game whose inbox holds, before its own items, as many items of
// the fewest bytes as fit in a file at the bound.
void write_save_of_tiny_inbox_items(const fs::path& path) {
  const std::string sample = testing_support::new_game_save("Filled");
  const std::size_t game = sample.find('{', sample.find("\"payload\""));
  const std::size_t items = sample.find('[', sample.find("\"inbox\"", game)) + 1;
  const std::size_t own = sample.find_first_not_of(" \n", items);
  // The game's own items follow, after a comma unless it has none.
  const std::string rest = (sample[own] == ']' ? "" : ",") + sample.substr(own, sample.rfind('}') - own);
  write_filled_save(
      path, sample.substr(game, items - game), [](std::size_t) { return std::string(R"([0,"","",""])"); }, rest);
}

// The memory a process holds resident, in bytes; 0 once it is gone.
std::size_t resident_bytes(pid_t process) {
  std::ifstream statm(fmt::format("/proc/{}/statm", process));
  std::size_t pages = 0, resident_pages = 0;
  statm >> pages >> resident_pages;
  return resident_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// What a call answered, and how far its process's resident memory rose
// above what it held when the call began, at its height.
struct ChildAnswer {
  std::string text;
  std::size_t peak_growth = 0;
};

// What `work` answers, run in a child process that is stopped once it has
// run for 2 minutes or holds 2 GiB, so that a call that waits forever or grows
// without end fails the test instead of hanging it or filling the machine.
// The calls under test answer at once in a few megabytes beside the file.
std::optional<ChildAnswer> answer_apart(const std::function<std::string()>& work) {
  constexpr auto deadline = std::chrono::minutes(2);
  constexpr std::size_t memory_cap = std::size_t{2} << 30;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    // The height of resident memory starts again from what the child holds
    // now, rather than from what the test process once held.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = testing_support::own_memory("VmRSS");
    const std::string text = work();
    const std::string answer = fmt::format("{}\n{}", testing_support::own_memory("VmHWM") - before, text);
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
  const std::size_t line_end = answer.find('\n');
  return ChildAnswer{.text = answer.substr(line_end + 1), .peak_growth = std::stoul(answer.substr(0, line_end))};
}

// What loading or listing one file may add to the memory at its height. The
// address sanitizer keeps what is freed for a while and pads every block, so
// there the bound is wider; a file that costs a gigabyte is past either.
constexpr std::size_t memory_bound = (std::size_t{128} << 20) * (testing_support::address_sanitizer ? 4 : 1);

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
  write_bytes(saves / "real.vmsave", testing_support::new_game_save("Real"));
  odd.make(saves / "odd.vmsave");
  const auto answer = answer_apart([&] {
    GameSlot game;
    const auto loaded = load_game_slot(game, saves, "odd");
    std::vector<std::string> slots;
    for (const SaveSlotSummary& summary : list_save_slots(saves)) slots.push_back(summary.slot);
    return fmt::format("{}\n{}", loaded ? loaded->club.name : loaded.error(), fmt::join(slots, " "));
  });
  ASSERT_TRUE(answer.has_value()) << "loading or listing did not answer in time, or grew too large";
  EXPECT_EQ(answer->text, odd.loaded + "\n" + odd.listed);
  EXPECT_LT(answer->peak_growth, memory_bound) << "loading and listing rose to " << (answer->peak_growth >> 20) << " MiB";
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
    // A few bytes of text for each value that takes a hundred in memory,
    // whether read as a generic value or as a game record.
    {"a save whose game is millions of empty objects",
     [](const fs::path& file) { write_filled_save(file, "[", [](std::size_t) { return std::string("{}"); }, "]"); },
     std::string(too_many_values),
     "real"},
    {"a save whose game holds millions of keys of no field",
     [](const fs::path& file) {
       write_filled_save(file, "{", [](std::size_t i) { return fmt::format(R"("k{:07}":0)", i); }, "}");
     },
     std::string(too_many_values),
     "real"},
    {"a save whose inbox holds millions of empty items",
     [](const fs::path& file) { write_save_of_tiny_inbox_items(file); },
     std::string(too_many_values),
     "real"},
    {"a link to a save outside the folder",
     [](const fs::path& file) {
       const fs::path elsewhere = file.parent_path().parent_path() / "elsewhere.vmsave";
       write_bytes(elsewhere, testing_support::new_game_save("Linked"));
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
