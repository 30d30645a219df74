/*
 * Keeps one shared outcome per path under a mutex, so that a listing either takes on a file's
 * decoding or waits on the future of the listing that did. The claim passes to the caller, whose
 * finish publishes the result; a claim destroyed unfinished erases its entry instead. Claim
 * numbers tie an entry to its decoding. A file found to hold no save leaves the map for the
 * fingerprints, which find_or_claim does not consult, so a caller asks holds_no_save.
 */
#include "shell/save_summary_cache.h"

#include <chrono>
#include <utility>

namespace veldmark {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A 64-bit digest of a file's path and identity: a file written, replaced
// or touched since has another. FNV-1a, finished by a mixer so that the
// table's low bits spread.
std::uint64_t file_fingerprint(std::string_view path, const FileIdentity& identity) {
  std::uint64_t hash = 0xcbf29ce484222325;
  const auto add = [&](std::uint64_t byte) { hash = (hash ^ byte) * 0x100000001b3; };
  // Without the cast, a byte above 127 could sign-extend and change the upper hash bits too.
  for (const char byte : path) add(static_cast<unsigned char>(byte));
  for (const auto field : {static_cast<std::uint64_t>(identity.device), static_cast<std::uint64_t>(identity.inode),
                           static_cast<std::uint64_t>(identity.size), static_cast<std::uint64_t>(identity.modified_ns),
                           static_cast<std::uint64_t>(identity.changed_ns)}) {
    for (int shift = 0; shift < 64; shift += 8) add((field >> shift) & 0xff);
  }
  // Multiplying carries bits only upwards; these shifts bring the high ones down.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccd;
  hash ^= hash >> 33;
  return hash;
}

bool ready(const std::shared_future<ListedSave>& outcome) {
  return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

FileIdentity file_identity(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

SaveSummaryCache::Claim::Claim(SaveSummaryCache& cache, std::string path, std::uint64_t number)
    : cache_(&cache), path_(std::move(path)), number_(number), outcome_(promise_.get_future().share()) {}

SaveSummaryCache::Claim::Claim(Claim&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)),
      path_(std::move(other.path_)),
      number_(other.number_),
      promise_(std::move(other.promise_)),
      outcome_(std::move(other.outcome_)) {}

// The entry goes before the members do, so a listing woken by the broken promise no longer finds
// it in the map.
SaveSummaryCache::Claim::~Claim() {
  // The promise, once it goes unkept, hands the waiting listings a broken
  // promise.
  if (cache_ != nullptr) cache_->forget(path_, number_);
}

void SaveSummaryCache::Claim::finish(ListedSave save) {
  // Taken before the move empties save. An unreadable file does not count: it stays in the map
  // until keep_only drops it.
  const bool no_save = save.read && !save.summary;
  promise_.set_value(std::move(save));
  if (no_save) cache_->note_no_save(path_, number_);
  // Marks the claim finished, so that its destructor leaves the entry in place.
  cache_ = nullptr;
}

SaveSummaryCache::Lookup SaveSummaryCache::find_or_claim(const std::string& path, const FileIdentity& identity) {
  const std::lock_guard hold(mutex_);
  const auto found = saves_.find(path);
  if (found != saves_.end() && found->second.identity == identity) return {found->second.outcome, std::nullopt};
  Claim claim(*this, path, ++claims_made_);
  auto outcome = claim.outcome();
  saves_.insert_or_assign(path, Entry{identity, outcome, claims_made_});
  // The move nulls the local claim's cache_; its destructor would otherwise lock mutex_ again
  // while hold still has it.
  return {std::move(outcome), std::move(claim)};
}

bool SaveSummaryCache::holds_no_save(std::string_view path, const FileIdentity& identity) {
  const std::uint64_t fingerprint = file_fingerprint(path, identity);
  const std::lock_guard hold(mutex_);
  return without_save_.contains(fingerprint);
}

std::uint64_t SaveSummaryCache::claims_made() {
  const std::lock_guard hold(mutex_);
  return claims_made_;
}

void SaveSummaryCache::keep_only(const std::set<std::string>& paths, std::uint64_t claims_before) {
  const std::lock_guard hold(mutex_);
  std::erase_if(saves_, [&](const auto& entry) {
    const auto& [path, save] = entry;
    // With claims_before 7, an unlisted entry of claim 7 goes and one of claim 8 stays. Testing
    // ready first keeps get from blocking under the lock.
    return (save.claim <= claims_before && !paths.contains(path)) || (ready(save.outcome) && !save.outcome.get().read);
  });
}

void SaveSummaryCache::forget(const std::string& path, std::uint64_t claim) {
  const std::lock_guard hold(mutex_);
  const auto found = saves_.find(path);
  // If claim 3's file changed and claim 5 replaced the entry, claim 3 ending unfinished leaves it
  // alone.
  if (found != saves_.end() && found->second.claim == claim) saves_.erase(found);
}

void SaveSummaryCache::note_no_save(const std::string& path, std::uint64_t claim) {
  const std::lock_guard hold(mutex_);
  const auto found = saves_.find(path);
  if (found == saves_.end() || found->second.claim != claim) return;
  // Uses the identity seen when the file was claimed, so it must precede the erase.
  without_save_.insert(file_fingerprint(path, found->second.identity));
  saves_.erase(found);
}

}  // namespace veldmark
