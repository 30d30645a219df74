#pragma once

// What listing the saves learnt of each save file, kept so that a file that
// has not changed since it was last listed is not read and decoded again.

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "api/reply_views.h"

namespace veldmark {

// Which file a path named, and in which state: a file replaced or written
// since gets another inode, size, modification time or change time. The
// change time catches a rewrite whose modification time was set back, as
// backup tools and `touch -r` do, since nothing can set it by hand.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;

  bool operator==(const FileIdentity&) const = default;
};

FileIdentity file_identity(const struct stat& status);

// The outcome of decoding one save file: its summary, or nothing when the
// file is no save that can be played.
struct ListedSave {
  FileIdentity identity;
  std::optional<SaveSlotSummary> summary;
};

// The listed save files by path. The desktop and the remote workers list at
// the same time, so every use takes the lock; decoding happens outside it.
class SaveSummaryCache {
 public:
  // What was kept for the file at `path`, if it still has that identity.
  std::optional<ListedSave> find(const std::string& path, const FileIdentity& identity) const;

  // Keeps exactly the files of the latest listing, so that the files removed
  // since are forgotten.
  void replace(std::map<std::string, ListedSave> listed);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ListedSave> saves_;
};

}  // namespace veldmark
