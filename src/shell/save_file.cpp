#include "shell/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shell/file_handle.h"

namespace veldmark {

std::expected<SaveFile, SaveFileRefusal> read_save_file(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::unexpected(SaveFileRefusal::unreadable);
  }
  if (static_cast<std::size_t>(status.st_size) > save_file_limit) return std::unexpected(SaveFileRefusal::too_large);
  SaveFile save{.identity = file_identity(status), .bytes = {}};
  save.bytes.reserve(static_cast<std::size_t>(status.st_size));
  // One byte past the limit is asked for, so that a file grown since it was
  // judged is told apart from one that ends at the limit.
  char buffer[1 << 16];
  while (save.bytes.size() <= save_file_limit) {
    const std::size_t wanted = std::min(sizeof buffer, save_file_limit + 1 - save.bytes.size());
    const ssize_t count = ::read(file.get(), buffer, wanted);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(SaveFileRefusal::unreadable);
    }
    if (count == 0) return save;
    save.bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return std::unexpected(SaveFileRefusal::too_large);
}

}  // namespace veldmark
