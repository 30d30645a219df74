/*
 * Saves, loads and lists games in a temporary folder, and checks both the answers and the exact
 * entries left on disk. The fixture SaveSlots gives each test the path of a saves folder that does
 * not exist yet and a GameSlot that start() fills. Trouble is brought on for a scope by helper
 * objects: FailingFolderReads works through the readdir defined here, LockedFile through a file
 * lock, and FileSizeCap through a resource limit. FailingFolderReads and FileSizeCap change state
 * of the whole process and reset it in their destructors. A last test sorts summaries in memory
 * without any folder.
 */
#include "shell/save_slots.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <latch>
#include <thread>
#include <utility>

#include "api/save_commands.h"
#include "rules/new_game.h"
#include "save/save_writer.h"
#include "shell/game_access.h"
#include "state/state_helpers.h"
#include "support/full_saves_folder.h"
#include "support/oversized_saves.h"
#include "support/temp_folder.h"

namespace {

// Folder reads in this program fail on demand, as a failing disk's do: after
// `reads_until_failure` more reads, the next `failures_to_give` reads fail.
int reads_until_failure = -1;
// Has no effect until reads_until_failure has come down to 0, and the -1 that stands there by
// default never does.
int failures_to_give = 0;

}  // namespace

// Being exported from the program, this definition is found before the C library's, so folder
// reads made through the standard library come here too. With 1 read and 1 failure set, the first
// call counts down to 0 and reads, the second fails, and the third and later ones read again.
extern "C" __attribute__((visibility("default"))) dirent* readdir(DIR* folder) {
  // RTLD_NEXT looks past this definition to the system's. A plain call to readdir here would call
  // itself without end.
  static const auto system_readdir = reinterpret_cast<dirent* (*)(DIR*)>(::dlsym(RTLD_NEXT, "readdir"));
  if (reads_until_failure == 0 && failures_to_give > 0) {
    --failures_to_give;
    // A null answer also marks the end of a folder, and errno is what tells a failure from it.
    errno = EIO;
    return nullptr;
  }
  if (reads_until_failure > 0) --reads_until_failure;
  return system_readdir(folder);
}

namespace veldmark {
namespace {

namespace fs = std::filesystem;

// The fixed seed makes two games of the same club equal, which lets a test compare a running game
// with a freshly made one.
GameState sample_game(std::string club) {
  NewGameOptions options;
  options.club_name = std::move(club);
  options.country = "Nederland";
  options.difficulty = Difficulty::Medium;
  options.seed = 4;
  return generate_new_game(options);
}

// A file that cannot be opened gives an empty string rather than a failure.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Keeps the order of the summaries, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> slots_of(const std::vector<SaveSlotSummary>& summaries) {
  std::vector<std::string> slots;
  for (const auto& summary : summaries) slots.push_back(summary.slot);
  return slots;
}

// Sorted because the system lists a folder in no set order. Names that begin with a dot are
// included, so a temporary left behind shows up in a comparison.
std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The saves path is built from folder, so folder must stay declared first. The path is not created
// here, which lets tests see who makes it, and the slot holds no game until start() is called.
class SaveSlots : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  fs::path saves = folder.path() / "saves";
  GameSlot game;

  // May be called again in one test to put another club's game in place of the running one.
  void start(std::string club = "Harbour Town") { ASSERT_TRUE(replace_game(game, sample_game(std::move(club)))); }
};

TEST_F(SaveSlots, ListsSavesInByteOrderAndLeavesOutWhatIsNoSave) {
  // A folder under a save's name, to be left out of the listing.
  fs::create_directories(saves / "old.vmsave");
  const std::string text = api_save_game(sample_game("Listed"), "label")->text;
  for (std::string_view name : {"c", "B", "a", "a-1", "a1", "a_1", "ab", "a.b", "\xff\xfe"}) {
    write_bytes(saves / (std::string(name) + ".vmsave"), text);
  }
  write_bytes(saves / ".vmsave", text);
  write_bytes(saves / "notes.txt", text);
  write_bytes(saves / "Backup.VMSAVE", text);
  write_bytes(saves / "damaged.vmsave", text.substr(0, text.size() / 2));
  // These bytes are not valid UTF-8, so the file holds no text that could be a save.
  write_bytes(saves / "latin1.vmsave", "\xe9t\xe9");
  std::string other_schema = text;
  const std::string schema_key = "\"save_schema_version\": 1";
  // If the writer spelled this key differently, find would give npos and replace would throw, so
  // the case cannot quietly turn into a listing of an unchanged save.
  other_schema.replace(other_schema.find(schema_key), schema_key.size(), "\"save_schema_version\": 9");
  write_bytes(saves / "future.vmsave", other_schema);

  const auto listed = list_save_slots(saves);
  // The empty slot comes from the file whose name is not UTF-8. Byte order puts B (0x42) before a
  // (0x61), and after the shared "a" come '-' (0x2D), '.' (0x2E), '1' (0x31), '_' (0x5F) and 'b'
  // (0x62).
  EXPECT_EQ(slots_of(listed), (std::vector<std::string>{"", "B", "a", "a-1", "a.b", "a1", "a_1", "ab", "c"}));
  EXPECT_EQ(listed.front().club_name, "Listed");
}

// Makes folder reads fail for the scope, after `reads` good ones.
class FailingFolderReads {
 public:
  // The counts are global, so a second object made while one is alive overwrites the first one's
  // settings, and the end of either turns failures off.
  FailingFolderReads(int reads, int failures) {
    reads_until_failure = reads;
    failures_to_give = failures;
  }
  ~FailingFolderReads() {
    reads_until_failure = -1;
    failures_to_give = 0;
  }
};

TEST_F(SaveSlots, ListingSkipsAnEntryTheSystemFailsToReadAndGoesOn) {
  const std::string text = api_save_game(sample_game("Listed"), "label")->text;
  fs::create_directories(saves);
  for (std::string_view name : {"a", "b", "c"}) write_bytes(saves / (std::string(name) + ".vmsave"), text);
  {
    // The second read fails once, and all three saves are still expected: a failed read must not
    // be taken for the end of the folder.
    const FailingFolderReads failing(1, 1);
    EXPECT_EQ(slots_of(list_save_slots(saves)), (std::vector<std::string>{"a", "b", "c"}));
  }
  // A folder that keeps failing ends the listing with what was read.
  const FailingFolderReads failing(1, INT_MAX);
  // The one good read may give a save or an entry such as "..", so the size is 1 or 0. With this
  // many failures, a listing that tried again until a read succeeded would hardly ever end.
  EXPECT_LE(list_save_slots(saves).size(), 1u);
}

TEST_F(SaveSlots, ListsNothingWithoutAFolder) {
  EXPECT_TRUE(list_save_slots(saves).empty());
  // A path that exists but is a plain file must answer like a missing folder.
  write_bytes(saves.parent_path() / "file", "x");
  EXPECT_TRUE(list_save_slots(saves.parent_path() / "file").empty());
}

TEST_F(SaveSlots, SavingMakesTheFolderAndNamesTheFileBySanitisedSlot) {
  start();
  auto saved = save_game_slot(game, saves, "My Save!");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  // The answer repeats the slot as it was asked for, while the file and the listing carry the
  // sanitised name.
  EXPECT_EQ(saved->slot, "My Save!");
  EXPECT_EQ(saved->club_name, "Harbour Town");
  EXPECT_EQ(entries_of(saves), (std::vector<std::string>{"My_Save_.vmsave"}));
  EXPECT_EQ(slots_of(list_save_slots(saves)), (std::vector<std::string>{"My_Save_"}));
  // The space, '!', '?' and '/' each become '_', so these three names lead to the same file,
  // My_Save_.vmsave.
  for (std::string_view slot : {"My Save!", "My_Save_", "My?Save/"}) {
    auto loaded = load_game_slot(game, saves, slot);
    ASSERT_TRUE(loaded.has_value()) << slot << ": " << loaded.error();
    EXPECT_EQ(loaded->club.name, "Harbour Town");
  }
}

TEST_F(SaveSlots, NoSlotNameReachesOutsideTheFolder) {
  start();
  const std::string long_name(10'000, 'x');
  // The length is given for the name with a zero byte, since a view made from the bare literal
  // would end at "a".
  const std::string_view slots[] = {"../x", "/", "..", std::string_view("a\0b", 3), "", "é/../.."};
  for (std::string_view slot : slots) {
    auto saved = save_game_slot(game, saves, slot);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    EXPECT_EQ(saved->slot, slot);
    EXPECT_TRUE(load_game_slot(game, saves, slot).has_value());
  }
  // The parent still holds nothing but the saves folder, so none of the names climbed out of it.
  EXPECT_EQ(entries_of(folder.path()), (std::vector<std::string>{"saves"}));
  // Each character replaced gives one underscore, however many bytes it has: "é/../.." is 8 bytes
  // but 7 characters, and gives 7 underscores. "../x" gives three and the x, and the empty slot
  // leaves the bare extension.
  EXPECT_EQ(entries_of(saves), (std::vector<std::string>{".vmsave", "_.vmsave", "__.vmsave", "_______.vmsave",
                                                         "___x.vmsave", "a_b.vmsave"}));
  // The empty slot's file has no extension, so it is not listed.
  EXPECT_EQ(list_save_slots(saves).size(), 5u);

  auto too_long = save_game_slot(game, saves, long_name);
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error(), "File name too long (os error 36)");
  // The same name that fails a save with the system's error is, when loading, simply a slot
  // without a save.
  auto missing = load_game_slot(game, saves, long_name);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No save in slot '" + long_name + "'");
}

TEST_F(SaveSlots, SavesUnderTheLongestNameTheFolderTakes) {
  start();
  fs::create_directories(saves);
  // The limit belongs to the file system that holds the folder, so the folder must exist before it
  // is asked for. A limit of 255 bytes leaves 248 for the slot beside the 7 of the extension.
  const long name_max = ::pathconf(saves.c_str(), _PC_NAME_MAX);
  const std::string extension = ".vmsave";
  ASSERT_GT(name_max, static_cast<long>(extension.size()));
  const std::string longest(static_cast<std::size_t>(name_max) - extension.size(), 'x');
  // A temporary named by adding to the slot's own name would pass the limit here, although the
  // save's final name fits.
  auto saved = save_game_slot(game, saves, longest);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(entries_of(saves), (std::vector<std::string>{longest + extension}));
  EXPECT_EQ(slots_of(list_save_slots(saves)), (std::vector<std::string>{longest}));
  EXPECT_TRUE(load_game_slot(game, saves, longest).has_value());
  // One byte more must fail, which shows that the name before it was really the longest.
  auto too_long = save_game_slot(game, saves, longest + "x");
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error(), "File name too long (os error 36)");
}

// An id that no process here has, nor will have: the system hands out ids
// below pid_max. The id of a process that has ended would not do, since on a
// busy machine another process may be handed it again at once.
pid_t absent_process() {
  std::ifstream limit("/proc/sys/kernel/pid_max");
  pid_t pid_max = 0;
  limit >> pid_max;
  EXPECT_GT(pid_max, 0) << "cannot read pid_max";
  return pid_max;
}

// Temporaries are told by their names, which carry a process id and a number. The test lays down
// names that must go and names that must stay, saves once, and compares the whole folder.
TEST_F(SaveSlots, ASaveRemovesTheTemporariesOfWritersThatDied) {
  start();
  fs::create_directories(saves);
  const pid_t dead = absent_process();
  // Left by a process that died, and by this process's id when no save of
  // this process is writing it.
  const std::string abandoned[] = {fmt::format(".{:010}-{:020}.tmp", dead, 7),
                                   fmt::format(".slot.vmsave.{}-3.tmp", dead),
                                   fmt::format(".{:010}-{:020}.tmp", ::getpid(), 9)};
  // A save in progress in a running process, and files that are no
  // temporary of a save.
  std::vector<std::string> kept = {fmt::format(".{:010}-{:020}.tmp", ::getppid(), 0), fmt::format(".{}.tmp", dead),
                                   fmt::format("{}-1.tmp", dead), ".notes.tmp"};
  for (const std::string& name : abandoned) write_bytes(saves / name, "part of a save");
  for (const std::string& name : kept) write_bytes(saves / name, "part of a save");
  ASSERT_TRUE(save_game_slot(game, saves, "slot").has_value());
  // The new save is the one entry added. The exact comparison also shows that the save left no
  // temporary of its own.
  kept.push_back("slot.vmsave");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries_of(saves), kept);
}

// A run in a PID namespace of its own has the id of the killed run before
// it, so its first save meets that run's temporary under its own first name.
TEST_F(SaveSlots, ATemporaryUnderThisProcesssFirstNameDoesNotFailTheSave) {
  start();
  const std::string first_temporary = fmt::format(".{:010}-{:020}.tmp", ::getpid(), 0);
  // A file left by a kill goes; a folder under that name cannot, and the
  // save takes the next name.
  for (const bool folder_in_the_way : {false, true}) {
    SCOPED_TRACE(folder_in_the_way ? "a folder" : "a file");
    // Clears what the turn before left, so that each turn starts with just the one obstacle.
    fs::remove_all(saves);
    fs::create_directories(saves);
    if (folder_in_the_way) {
      fs::create_directory(saves / first_temporary);
    } else {
      write_bytes(saves / first_temporary, "part of a save");
    }
    auto saved = save_game_slot(game, saves, "slot");
    ASSERT_TRUE(saved.has_value()) << saved.error();
    std::vector<std::string> left = {"slot.vmsave"};
    // A dot sorts before the letter s, so the front is where entries_of will list it.
    if (folder_in_the_way) left.insert(left.begin(), first_temporary);
    EXPECT_EQ(entries_of(saves), left);
  }
}

// A file held open under an exclusive lock for the scope, as a save in
// progress holds its temporary.
class LockedFile {
 public:
  // An flock lock belongs to the open file, not to the process, so a save in this same process
  // that opens the file anew meets the lock as it would another program's. LOCK_NB makes a lock
  // that is already held fail the test instead of blocking it.
  explicit LockedFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
  }
  // A copy would close the same descriptor a second time.
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  // Closing the descriptor also gives up the lock.
  ~LockedFile() { ::close(fd_); }

 private:
  int fd_;
};

// Another copy of the program saving into the same folder: one in a PID
// namespace of its own with this process's id, and one whose id does not
// exist here.
TEST_F(SaveSlots, ASaveLeavesTheTemporariesThatOtherSavesHoldLocked) {
  start();
  fs::create_directories(saves);
  std::vector<std::string> in_progress = {fmt::format(".{:010}-{:020}.tmp", ::getpid(), 0),
                                          fmt::format(".{:010}-{:020}.tmp", absent_process(), 0)};
  for (const std::string& name : in_progress) write_bytes(saves / name, "part of another save");
  const LockedFile same_id(saves / in_progress[0]);
  const LockedFile unknown_id(saves / in_progress[1]);
  auto saved = save_game_slot(game, saves, "slot");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  // The first of these carries this process's own id and number 0. Its unchanged content shows
  // that the save did not write through it on the way to its own file.
  for (const std::string& name : in_progress) EXPECT_EQ(read_bytes(saves / name), "part of another save") << name;
  in_progress.push_back("slot.vmsave");
  std::sort(in_progress.begin(), in_progress.end());
  EXPECT_EQ(entries_of(saves), in_progress);
  auto loaded = load_game_slot(game, saves, "slot");
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(loaded->club.name, "Harbour Town");
}

// Leaves the access time as it was. The system moves the file's change time to now on this call,
// and no argument can set that one back.
void set_modified(const fs::path& path, timespec modified) {
  const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, modified};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Waits until the clock that stamps files has passed the file's change
// time, so that a change made now gets another, as any change made later
// than a moment after the listing does.
void wait_past_change_time(const fs::path& path) {
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The coarse clock moves in ticks. A precise clock would pass the change time almost at once,
  // while a file changed within the same tick could still be stamped with the same time.
  const auto after_change = [&] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Pairs compare seconds first and nanoseconds after. The comparison is strict, since an equal
    // time would still allow an equal stamp.
    return std::pair(now.tv_sec, now.tv_nsec) > std::pair(status.st_ctim.tv_sec, status.st_ctim.tv_nsec);
  };
  while (!after_change()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<std::string> clubs_of(const std::vector<SaveSlotSummary>& summaries) {
  std::vector<std::string> clubs;
  for (const auto& summary : summaries) clubs.push_back(summary.club_name);
  return clubs;
}

// Each case lists a folder once, changes b.vmsave in a way that some of its attributes do not
// show, and lists again. The second listing must not answer from what the first one learned of the
// old content.
TEST_F(SaveSlots, ListingAgainShowsEveryFileAsItIsNow) {
  const std::string town = api_save_game(sample_game("Harbour Town"), "label")->text;
  const std::string ford = api_save_game(sample_game("Harbour Ford"), "label")->text;
  // Both club names have 12 letters, so the file's size cannot give the change away.
  ASSERT_EQ(town.size(), ford.size());
  std::string damaged = town;
  // Blanking the last brace breaks the save while keeping its size.
  damaged[damaged.rfind('}')] = ' ';

  // Each changes the listed file "b.vmsave", which held `before` and was
  // last modified at `listed`.
  static constexpr timespec listed = {.tv_sec = 1'700'000'000, .tv_nsec = 500};
  // Gives back a function that keeps a view of the text, so the strings passed in must outlive the
  // table of changes. With 0 nanoseconds the modification time ends up exactly as it was before
  // the rewrite.
  const auto rewrite_in_place = [&](std::string_view text, long nanoseconds_later = 1) {
    return [text, nanoseconds_later](const fs::path& file) {
      write_bytes(file, text);
      set_modified(file, {.tv_sec = listed.tv_sec, .tv_nsec = listed.tv_nsec + nanoseconds_later});
    };
  };
  struct Change {
    std::string_view what;
    std::string_view before;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> clubs;
  };
  const Change changes[] = {
      {"rewritten in place, same size, 1 ns later", town, rewrite_in_place(ford), {"Alpha", "Harbour Ford"}},
      {"rewritten in place, same size, time set back", town, rewrite_in_place(ford, 0), {"Alpha", "Harbour Ford"}},
      {"replaced, same size and time",
       town,
       [&](const fs::path& file) {
         const fs::path other = file.parent_path() / "other";
         write_bytes(other, ford);
         set_modified(other, listed);
         // The rename puts a different file under the old name with the same size and modification
         // time, so neither of these two tells them apart.
         fs::rename(other, file);
       },
       {"Alpha", "Harbour Ford"}},
      {"damaged in place, same size", town, rewrite_in_place(damaged), {"Alpha"}},
      {"mended in place, same size", damaged, rewrite_in_place(ford), {"Alpha", "Harbour Ford"}},
      {"removed", town, [](const fs::path& file) { fs::remove(file); }, {"Alpha"}},
  };
  const std::string alpha = api_save_game(sample_game("Alpha"), "label")->text;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The place in the table names the folder, so no case meets files that an earlier one listed.
    const fs::path case_saves = saves / fmt::format("{}", &change - changes);
    fs::create_directories(case_saves);
    write_bytes(case_saves / "a.vmsave", alpha);
    write_bytes(case_saves / "b.vmsave", change.before);
    set_modified(case_saves / "b.vmsave", listed);
    // The answer is not needed. This call is here so that the listing has seen the file before it
    // changes.
    list_save_slots(case_saves);
    wait_past_change_time(case_saves / "b.vmsave");
    change.change(case_saves / "b.vmsave");
    EXPECT_EQ(clubs_of(list_save_slots(case_saves)), change.clubs);
  }
}

// Every file is new to each listing, so each decodes all of them, on one
// thread or on several.
TEST_F(SaveSlots, ListingOnSeveralThreadsGivesTheAnswerOfOne) {
  const std::string damaged = api_save_game(sample_game("Damaged"), "label")->text;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"c.vmsave", api_save_game(sample_game("Club C"), "label")->text},
      {"B.vmsave", api_save_game(sample_game("Club B"), "label")->text},
      {"\xff\xfe.vmsave", api_save_game(sample_game("Unnamed 1"), "label")->text},
      {"a.vmsave", api_save_game(sample_game("Club A"), "label")->text},
      {"\xff\xfd.vmsave", api_save_game(sample_game("Unnamed 2"), "label")->text},
      {"damaged.vmsave", damaged.substr(0, damaged.size() / 2)},
      {"latin1.vmsave", "\xe9t\xe9"},
  };
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(fmt::format("{} threads", threads));
    const fs::path case_saves = saves / fmt::format("{}", threads);
    fs::create_directories(case_saves / "old.vmsave");
    for (const auto& [name, text] : files) write_bytes(case_saves / name, text);
    // The two saves without a readable name share the empty slot and keep
    // the order the system lists them in.
    std::vector<std::string> unnamed;
    // Reads the folder's own order for the two names that are not UTF-8, since it differs between
    // file systems and the expected clubs depend on it.
    for (const auto& entry : fs::directory_iterator(case_saves)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with('\xff')) unnamed.push_back(name == "\xff\xfe.vmsave" ? "Unnamed 1" : "Unnamed 2");
    }
    ASSERT_EQ(unnamed.size(), 2u);
    const auto listed = list_save_slots(case_saves, threads);
    EXPECT_EQ(slots_of(listed), (std::vector<std::string>{"", "", "B", "a", "c"}));
    // Sorting by slot alone cannot order the two empty ones, so threads that finish out of turn
    // would show here as swapped clubs.
    EXPECT_EQ(clubs_of(listed), (std::vector<std::string>{unnamed[0], unnamed[1], "Club B", "Club A", "Club C"}));
  }
}

TEST_F(SaveSlots, LoadingAnswersNoSaveForAnythingUnreadable) {
  start("Running");
  fs::create_directories(saves / "folder.vmsave");
  // Well formed as JSON but for the lone byte 0xE9, which is not UTF-8. Such a file is answered as
  // no save at all, not with a parser's message.
  write_bytes(saves / "latin1.vmsave", "{\"x\": \"\xe9\"}");
  for (std::string_view slot : {"missing", "folder", "latin1"}) {
    auto loaded = load_game_slot(game, saves, slot);
    ASSERT_FALSE(loaded.has_value()) << slot;
    EXPECT_EQ(loaded.error(), "No save in slot '" + std::string(slot) + "'");
  }
  write_bytes(saves / "damaged.vmsave", "{\"format\": ");
  auto damaged = load_game_slot(game, saves, "damaged");
  ASSERT_FALSE(damaged.has_value());
  // This text is valid UTF-8, so it does reach the parser, which runs out of input after its 11
  // characters.
  EXPECT_EQ(damaged.error(), "serialization error: EOF while parsing a value at line 1 column 11");
  // A failed load must leave the running game in place.
  auto still = with_running_game(game, [](GameState& running) -> Answer<std::string> {
    return find_by_id(running.clubs, running.player_club)->name;
  });
  ASSERT_TRUE(still.has_value());
  EXPECT_EQ(*still, "Running");
}

TEST_F(SaveSlots, ASaveBeyondALoadBoundIsLeftOutOfTheListingAndRefusedWithTheGameUnchanged) {
  start("Running");
  fs::create_directories(saves);
  std::vector<std::string> loadable;
  for (const auto& bounded : testing_support::oversized_save_cases) {
    // Made with a club name and a city at the commands' bound.
    NewGameOptions options;
    options.club_name = testing_support::characters(200);
    options.city = testing_support::characters(200);
    options.country = "Nederland";
    options.seed = 4;
    GameState grown = generate_new_game(options);
    bounded.grow(grown);
    // Written straight to the slot's path, so the running game stays "Running" and is not replaced
    // by the grown one.
    write_bytes(save_slot_path(saves, bounded.name), *write_save_text(grown, bounded.name));
    // An empty refusal marks a case that still loads, and so one that must be listed.
    if (bounded.refusal.empty()) loadable.emplace_back(bounded.name);
  }
  std::ranges::sort(loadable);
  EXPECT_EQ(slots_of(list_save_slots(saves)), loadable);
  for (const auto& bounded : testing_support::oversized_save_cases) {
    // Loading one of these would succeed and replace the running game, which the end of the test
    // compares.
    if (bounded.refusal.empty()) continue;
    const auto loaded = load_game_slot(game, saves, bounded.name);
    ASSERT_FALSE(loaded.has_value()) << bounded.name;
    EXPECT_EQ(loaded.error(), bounded.refusal);
  }
  auto still = with_running_game(game, [](GameState& running) -> Answer<GameState> { return running; });
  ASSERT_TRUE(still.has_value());
  // The whole state is compared, not just the club's name, so a load that changed part of the game
  // before refusing would show.
  EXPECT_EQ(*still, sample_game("Running"));
}

TEST_F(SaveSlots, SavingWithoutAGameStillMakesTheFolder) {
  auto saved = save_game_slot(game, saves, "x");
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "No game in progress");
  // The folder is made before the missing game is noticed, so it is there although the save was
  // refused.
  EXPECT_TRUE(fs::is_directory(saves));
}

TEST_F(SaveSlots, AFileInTheWayOfTheFolderAnswersTheSystemError) {
  start();
  write_bytes(saves, "not a folder");
  auto saved = save_game_slot(game, saves, "x");
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "Not a directory (os error 20)");
  // The file in the way is neither removed nor replaced by a folder.
  EXPECT_EQ(read_bytes(saves), "not a folder");
  EXPECT_TRUE(list_save_slots(saves).empty());
}

// Caps the size of any file this process writes, as a full disk would.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can answer.
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    // Just the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without special rights.
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    // The limit goes back before the signal handler does, so no write can meet the cap while the
    // signal would end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_handler_{};
};

TEST_F(SaveSlots, AFailedWriteLeavesTheOldSaveWhole) {
  start("First Club");
  ASSERT_TRUE(save_game_slot(game, saves, "slot").has_value());
  const std::string before = read_bytes(saves / "slot.vmsave");
  // The running game is now another club's, so "First Club" at the end can only have come from the
  // file.
  start("Second Club");
  {
    const FileSizeCap full_disk(4096);
    auto saved = save_game_slot(game, saves, "slot");
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "File too large (os error 27)");
  }
  EXPECT_EQ(read_bytes(saves / "slot.vmsave"), before);
  // The temporary of the failed save must be gone as well.
  EXPECT_EQ(entries_of(saves), (std::vector<std::string>{"slot.vmsave"}));
  auto loaded = load_game_slot(game, saves, "slot");
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(loaded->club.name, "First Club");
}

// Fills a folder to the limit or one below it, saves once, and compares the entries before and
// after. A save must go through if its file is already there or a place is left.
TEST_F(SaveSlots, AFullFolderTakesNoNewSlotButASaveOverAnyOfItsSlots) {
  using testing_support::filler_slot;
  start();
  struct Case {
    std::string_view what;
    std::size_t slots;
    std::vector<std::string> odd_entries;
    std::string slot;
    bool saved;
  };
  // The file .vmsave is no slot and takes up no place, as the second case shows. Making it in a
  // full folder is refused all the same, and writing over it is allowed.
  const Case cases[] = {
      {"a new slot with one place left", save_slot_limit - 1, {}, "new", true},
      {"a new slot among entries that are no slot",
       save_slot_limit - 1,
       {"notes.txt", "Backup.VMSAVE", "kept_0.vmsave.bak", "old", ".vmsave"},
       "new",
       true},
      {"a new slot in a full folder", save_slot_limit, {}, "new", false},
      {"the empty slot in a full folder", save_slot_limit, {}, "", false},
      {"a slot of the full folder", save_slot_limit, {}, filler_slot(0), true},
      {"a name that gives a slot of the full folder", save_slot_limit, {}, "kept 7", true},
      {"the empty slot, whose file the folder holds", save_slot_limit, {".vmsave"}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path case_saves = saves / fmt::format("{}", &c - cases);
    testing_support::fill_saves_folder(case_saves, c.slots);
    for (const std::string& name : c.odd_entries) write_bytes(case_saves / name, "no save");
    const std::vector<std::string> before = entries_of(case_saves);
    auto saved = save_game_slot(game, case_saves, c.slot);
    // Gives the file that the slot's sanitised name leads to, so "kept 7" is looked for as
    // kept_7.vmsave.
    const fs::path file = save_slot_path(case_saves, c.slot);
    if (!c.saved) {
      ASSERT_FALSE(saved.has_value());
      EXPECT_EQ(saved.error(), testing_support::full_saves_folder_refusal);
      // A refusal must leave no new entry behind, not even a temporary.
      EXPECT_EQ(entries_of(case_saves), before);
      continue;
    }
    ASSERT_TRUE(saved.has_value()) << saved.error();
    EXPECT_EQ(saved->slot, c.slot);
    std::vector<std::string> after = before;
    const std::string name = file.filename().string();
    // Saving over a file keeps the set of entries as it was, and a new slot adds exactly one.
    if (std::find(after.begin(), after.end(), name) == after.end()) after.push_back(name);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(entries_of(case_saves), after);
    auto loaded = load_game_slot(game, case_saves, c.slot);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->club.name, "Harbour Town");
  }
}

// Each save runs on a game of its own, so that none waits for another's
// game lock and all of them reach the folder together.
TEST_F(SaveSlots, SavesRacingForTheLastPlaceInTheFolderLetOneIn) {
  constexpr std::size_t racers = 8;
  std::vector<GameSlot> games(racers);
  for (GameSlot& racer : games) ASSERT_TRUE(replace_game(racer, sample_game("Racer")));
  // Leaves a single place. A save that counted the slots and wrote its file without keeping others
  // out in between would let several racers in.
  testing_support::fill_saves_folder(saves, save_slot_limit - 1);
  std::vector<Answer<SaveSlotSummary>> answers(racers);
  // Holds the threads until each has started. Otherwise the first could be done before the last
  // begins, and nothing would race.
  std::latch all_ready(racers);
  std::vector<std::thread> threads;
  for (std::size_t index = 0; index < racers; ++index) {
    threads.emplace_back([&, index] {
      all_ready.arrive_and_wait();
      // Each thread writes its own element, and the answers are read after the joins, so they need
      // no lock.
      answers[index] = save_game_slot(games[index], saves, fmt::format("racer-{}", index));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::size_t saved = 0;
  for (const auto& answer : answers) {
    if (answer) {
      ++saved;
    } else {
      // Those that lose must hear that the folder is full, not some other error caused by the
      // racing.
      EXPECT_EQ(answer.error(), testing_support::full_saves_folder_refusal);
    }
  }
  EXPECT_EQ(saved, 1u);
  // Counts every entry, so a temporary left by a refused racer would push it past the limit.
  EXPECT_EQ(entries_of(saves).size(), save_slot_limit);
}

TEST(SaveSummaries, SortByBytesKeepingEqualSlotsInOrder) {
  std::vector<SaveSlotSummary> summaries;
  for (std::string_view slot : {"slot10", "", "slot-2", "B", "a", ""}) summaries.push_back({.slot = std::string(slot)});
  // Marks the earlier of the two empty slots, at index 1, so it can be told from the one at index
  // 5 after sorting.
  summaries[1].label = "first empty";
  sort_save_summaries(summaries);
  // "slot-2" comes before "slot10" because '-' (0x2D) is less than '1' (0x31), and the numbers are
  // not read as numbers.
  EXPECT_EQ(slots_of(summaries), (std::vector<std::string>{"", "", "B", "a", "slot-2", "slot10"}));
  EXPECT_EQ(summaries[0].label, "first empty");
}

}  // namespace
}  // namespace veldmark
