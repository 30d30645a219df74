#pragma once

// What listing the saves learnt of each save file, kept so that a file that
// has not changed since it was last listed is not read and decoded again,
// and shared while it is decoded, so that listings at once decode each file
// once between them. A folder may hold any number of files that hold no
// save: of those, only a fingerprint is kept.

#include <sys/stat.h>

#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "api/reply_views.h"
#include "shell/file_fingerprints.h"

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

// What reading and decoding one save file found: whether it could be read
// at all, and its summary when it holds a save that can be played. A file
// that could not be read is tried again by the next listing.
struct ListedSave {
  bool read = false;
  std::optional<SaveSlotSummary> summary;
};

// The listed save files by path. The desktop and the remote workers list at
// the same time, so every use takes the lock; decoding happens outside it.
class SaveSummaryCache {
 public:
  // The decoding of one file that a listing took on. The listings that find
  // the file meanwhile wait for what `finish` hands them. A claim that goes
  // unfinished, since its decoding threw, hands them the exception and is
  // forgotten, so that a later listing decodes the file again.
  class Claim {
   public:
    Claim(SaveSummaryCache& cache, std::string path, std::uint64_t number);
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&&) = delete;
    ~Claim();

    std::shared_future<ListedSave> outcome() const { return outcome_; }
    void finish(ListedSave save);

   private:
    SaveSummaryCache* cache_;
    std::string path_;
    std::uint64_t number_;
    std::promise<ListedSave> promise_;
    std::shared_future<ListedSave> outcome_;
  };

  // What the file at `path` holds while it has that identity: kept from an
  // earlier listing, or still being decoded by another. Otherwise the caller
  // claims its decoding, and `claim` holds it.
  struct Lookup {
    std::shared_future<ListedSave> outcome;
    std::optional<Claim> claim;
  };
  Lookup find_or_claim(const std::string& path, const FileIdentity& identity);

  // Whether the file at `path`, while it has that identity, was read and
  // found to hold no save.
  bool holds_no_save(std::string_view path, const FileIdentity& identity);

  // How many decodings have been claimed so far. A listing notes it before
  // it looks at the folder: what is claimed after that, it may not have seen.
  std::uint64_t claims_made();

  // Forgets the files that were claimed before `claims_before` and are not
  // among `paths`, the saves a listing that noted it found, so that the
  // files removed since are forgotten; a file claimed since may have been
  // made after that listing looked. Forgets the files that could not be read
  // too.
  void keep_only(const std::set<std::string>& paths, std::uint64_t claims_before);

 private:
  struct Entry {
    FileIdentity identity;
    std::shared_future<ListedSave> outcome;
    // Which claim decodes it, so that a claim that failed forgets its own
    // entry and not a newer one.
    std::uint64_t claim;
  };

  // Forgets the file's outcome if that claim still decodes it.
  void forget(const std::string& path, std::uint64_t claim);

  // Keeps only the fingerprint of a file that claim found no save in.
  void note_no_save(const std::string& path, std::uint64_t claim);

  std::mutex mutex_;
  std::map<std::string, Entry> saves_;
  FileFingerprints without_save_;
  std::uint64_t claims_made_ = 0;
};

}  // namespace veldmark
