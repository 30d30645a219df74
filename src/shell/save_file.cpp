#include "shell/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "memory/memory_account.h"
#include "shell/file_handle.h"
#include "shell/free_memory.h"

namespace veldmark {

namespace {

// The share a file is first admitted with: what a save of the game's own
// making builds, its text and its game, with room to spare. A file that
// builds more grows its share while the budget has room.
std::size_t first_share(std::size_t file_bytes) { return 2 * file_bytes + (std::size_t{1} << 20); }

// Reads the whole file from its start, or no more than `size` of it.
std::optional<std::string> read_from_start(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t read = 0;
  while (read < size) {
    const ssize_t count = ::pread(fd, bytes.data() + read, size - read, static_cast<off_t>(read));
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) break;
    read += static_cast<std::size_t>(count);
  }
  bytes.resize(read);
  return bytes;
}

enum class Attempt { decoded, unreadable, stopped };

// One reading and decoding of the file under an account of `share`, growing
// from `budget` when `grows`.
Attempt read_and_decode(int fd, std::size_t size, ByteBudget& budget, ByteBudget::Share& share, bool grows,
                        const std::function<void(std::string_view)>& decode,
                        const std::function<void()>& discard) {
  MemoryAccount account(share.bytes(), grows ? MemoryAccount::Grow([&](std::size_t more) {
    return budget.try_grow(share, more);
  })
                                             : MemoryAccount::Grow());
  const ChargingTo charging(account);
  std::optional<std::string> bytes = read_from_start(fd, size);
  if (!bytes) return Attempt::unreadable;
  decode(*bytes);
  // What decoding built after it last asked counts as well.
  if (account.allows()) return Attempt::decoded;
  discard();
  return Attempt::stopped;
}

}  // namespace

ByteBudget& save_reading_budget() {
  // Never destroyed, so that a server worker that reads while the program
  // exits still finds it whole.
  static ByteBudget& budget = *new ByteBudget(save_reading_budget_bytes);
  return budget;
}

std::expected<void, SaveFileRefusal> read_save_file(const std::filesystem::path& path, ByteBudget& budget,
                                                    const std::function<void(std::string_view bytes)>& decode,
                                                    const std::function<void()>& discard) {
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::unexpected(SaveFileRefusal::unreadable);
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > save_file_limit) return std::unexpected(SaveFileRefusal::too_large);
  const auto attempt_with = [&](std::size_t share_bytes, bool grows) {
    ByteBudget::Share share = budget.reserve(share_bytes);
    return read_and_decode(file.get(), size, budget, share, grows, decode, discard);
  };
  Attempt attempt = attempt_with(first_share(size), true);
  if (attempt == Attempt::stopped) attempt = attempt_with(budget.capacity(), false);
  give_back_after_reading();
  switch (attempt) {
    case Attempt::decoded:
      return {};
    case Attempt::unreadable:
      return std::unexpected(SaveFileRefusal::unreadable);
    case Attempt::stopped:
      break;
  }
  return std::unexpected(SaveFileRefusal::builds_too_much);
}

}  // namespace veldmark
