#include "shell/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/decoding_memory.h"
#include "shell/file_handle.h"

namespace veldmark {

ByteBudget& save_reading_budget() {
  // Never destroyed, so that a server worker that reads while the program
  // exits still finds it whole.
  static ByteBudget& budget = *new ByteBudget(save_reading_budget_bytes);
  return budget;
}

ByteBudget& save_decoding_budget() {
  static ByteBudget& budget = *new ByteBudget(save_decoding_budget_bytes);
  return budget;
}

SaveReadingBudgets save_reading_budgets() { return {save_reading_budget(), save_decoding_budget()}; }

std::expected<SaveFile, SaveFileRefusal> read_save_file(const std::filesystem::path& path, SaveReadingBudgets budgets,
                                                        DecodingBound bound) {
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::unexpected(SaveFileRefusal::unreadable);
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > save_file_limit) return std::unexpected(SaveFileRefusal::too_large);
  SaveFile save{.identity = file_identity(status), .bytes = {}, .share = budgets.bytes.reserve(size), .decoding = {}};
  save.bytes.resize(size);
  std::size_t read = 0;
  while (read < size) {
    const ssize_t count = ::read(file.get(), save.bytes.data() + read, size - read);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(SaveFileRefusal::unreadable);
    }
    if (count == 0) break;
    read += static_cast<std::size_t>(count);
  }
  save.bytes.resize(read);
  save.decoding = budgets.decoding.reserve(bound == DecodingBound::walked ? walked_decoding_memory_bound(save.bytes)
                                                                          : decoding_memory_bound(save.bytes));
  return save;
}

}  // namespace veldmark
