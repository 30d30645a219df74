#pragma once

// The entries of the saves folder, and which of them are taken for saves.

#include <dirent.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace veldmark {

// Closes a folder's listing when the scope ends.
struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// Calls `visit` with the name of each entry of the folder, in the order the
// system lists them; a folder that cannot be opened has none. An entry that
// the system fails to read is skipped; failing again straight after means
// the folder cannot be read any further.
template <class Visit>
void for_each_entry(const std::filesystem::path& path, Visit&& visit) {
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

// The stem of an entry taken for a save by its name alone, whose extension
// is "vmsave" byte for byte; nothing for any other entry. The extension is
// the text after the last '.'; a name without a '.', or whose only '.'
// starts it, has none.
std::optional<std::string_view> save_stem(std::string_view name);

}  // namespace veldmark
