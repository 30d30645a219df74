#include "shell/save_summary_cache.h"

#include <utility>

namespace veldmark {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileIdentity file_identity(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

std::optional<ListedSave> SaveSummaryCache::find(const std::string& path, const FileIdentity& identity) const {
  const std::lock_guard hold(mutex_);
  const auto found = saves_.find(path);
  if (found == saves_.end() || found->second.identity != identity) return std::nullopt;
  return found->second;
}

void SaveSummaryCache::replace(std::map<std::string, ListedSave> listed) {
  const std::lock_guard hold(mutex_);
  saves_ = std::move(listed);
}

}  // namespace veldmark
