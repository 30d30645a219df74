#include "shell/save_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <compare>
#include <future>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "api/save_commands.h"
#include "api/save_slot_views.h"
#include "json/utf8.h"
#include "shell/asker.h"
#include "shell/parallel_for.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "shell/saves_folder.h"

namespace veldmark {

namespace fs = std::filesystem;

namespace {

// An entry of the folder taken for a save by its name, and which file it
// named when the listing looked.
struct Candidate {
  std::string name;
  // Whether its stem is valid UTF-8 and so its slot; any other gives the
  // empty slot.
  bool stem_is_slot = false;
  // Its place among the entries taken for saves, in the order the system
  // lists them, which orders equal slots.
  std::size_t order = 0;
  FileIdentity identity;
};

std::string_view slot_of(const Candidate& candidate) {
  return candidate.stem_is_slot ? *save_stem(candidate.name) : std::string_view();
}

// Where an entry stands in the order the listing shows the summaries.
struct Place {
  std::string_view slot;
  std::size_t order = 0;

  auto operator<=>(const Place&) const = default;
};

Place place_of(const Candidate& candidate) { return {slot_of(candidate), candidate.order}; }

bool before(const Candidate& a, const Candidate& b) { return place_of(a) < place_of(b); }

// What the listing holds of the folder's names at once. A folder may hold
// any number of files under saves' names that other programs left; the
// listing goes through them this much at a time, and looks at the folder
// once more for each.
constexpr std::size_t candidate_bytes = std::size_t{8} << 20;

std::size_t held_bytes(const Candidate& candidate) { return sizeof(Candidate) + candidate.name.capacity(); }

// The first entries past `after` in the listing's order whose names fit in
// `candidate_bytes`, leaving out the files known to hold no save, in that
// order; and whether the folder holds more past them. Only an entry that
// may be among them is looked up on the disk.
struct Batch {
  std::vector<Candidate> candidates;
  bool more = false;
};
Batch next_candidates(const fs::path& saves_dir, const std::optional<Candidate>& after, SaveSummaryCache& cache) {
  const std::optional<Place> past = after ? std::optional(place_of(*after)) : std::nullopt;
  Batch batch;
  // A heap whose top is the last in the listing's order.
  std::vector<Candidate>& heap = batch.candidates;
  std::size_t held = 0;
  std::size_t order = 0;
  // The path of each entry in turn, in one buffer: a folder of many files
  // costs no allocation for each.
  std::string path = (saves_dir / "").string();
  const std::size_t folder_length = path.size();
  for_each_entry(saves_dir, [&](std::string_view name) {
    const auto stem = save_stem(name);
    if (!stem) return;
    const std::size_t entry_order = order++;
    // Told only where the entry's place matters, which for the files a
    // listing already knows to hold no save it seldom does: it reads the
    // whole name.
    std::optional<bool> stem_is_slot;
    const auto place = [&] {
      if (!stem_is_slot) stem_is_slot = json::is_valid_utf8(*stem);
      return Place{*stem_is_slot ? *stem : std::string_view(), entry_order};
    };
    if (past && place() <= *past) return;
    if (held >= candidate_bytes && place() >= place_of(heap.front())) {
      batch.more = true;
      return;
    }
    path.resize(folder_length);
    path += name;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return;
    const FileIdentity identity = file_identity(status);
    if (cache.holds_no_save(path, identity)) return;
    Candidate candidate{.name = std::string(name),
                        .stem_is_slot = stem_is_slot ? *stem_is_slot : json::is_valid_utf8(*stem),
                        .order = entry_order,
                        .identity = identity};
    held += held_bytes(candidate);
    heap.push_back(std::move(candidate));
    std::ranges::push_heap(heap, before);
    while (held > candidate_bytes && heap.size() > 1) {
      std::ranges::pop_heap(heap, before);
      held -= held_bytes(heap.back());
      heap.pop_back();
      batch.more = true;
    }
  });
  std::ranges::sort_heap(heap, before);
  return batch;
}

// A file the listing takes up, and what it holds: kept, awaited from another
// listing, or claimed by this one.
struct TakenUp {
  std::string path;
  std::string slot;
  SaveSummaryCache::Lookup lookup;
  // What this listing decoded itself of a file that another still decodes.
  std::optional<ListedSave> decoded_here;

  const ListedSave& outcome() const { return decoded_here ? *decoded_here : lookup.outcome.get(); }
};

bool is_known(const std::shared_future<ListedSave>& outcome) {
  return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

std::optional<SaveSlotSummary> summarize_save(std::string_view bytes, const std::string& slot) {
  if (!json::is_valid_utf8(bytes)) return std::nullopt;
  const auto loaded = api_load_game(bytes);
  if (!loaded) return std::nullopt;
  return save_slot_summary(*loaded, slot);
}

SaveListing::SaveListing(ByteBudget& budget, SaveSummarizer summarize)
    : budget_(budget), summarize_(std::move(summarize)) {}

std::vector<SaveSlotSummary> SaveListing::list(const fs::path& saves_dir, unsigned threads) {
  const std::uint64_t claims_before = cache_.claims_made();
  std::vector<SaveSlotSummary> summaries;
  std::set<std::string> listed_paths;
  for (std::optional<Candidate> after;;) {
    const Batch batch = next_candidates(saves_dir, after, cache_);
    for (std::size_t next = 0; next < batch.candidates.size() && summaries.size() < save_slot_limit;) {
      std::vector<TakenUp> wave;
      for (; next < batch.candidates.size() && wave.size() < save_slot_limit - summaries.size(); ++next) {
        const Candidate& candidate = batch.candidates[next];
        std::string path = saves_dir / candidate.name;
        auto lookup = cache_.find_or_claim(path, candidate.identity);
        wave.push_back({.path = std::move(path),
                        .slot = std::string(slot_of(candidate)),
                        .lookup = std::move(lookup),
                        .decoded_here = std::nullopt});
      }
      // The window awaits no file that a client's listing still decodes:
      // that listing takes its turns at the reading gates behind the window
      // and every other client, so the window decodes the file itself.
      const bool awaits_none = current_asker().is_window();
      std::vector<TakenUp*> decoded;
      for (TakenUp& file : wave) {
        if (file.lookup.claim || (awaits_none && !is_known(file.lookup.outcome))) decoded.push_back(&file);
      }
      // Each file is opened again where it is decoded, rather than held open
      // from the listing, so that a folder of many changed saves never holds
      // more descriptors than there are threads. The claims are all decoded
      // before any other listing's outcome is awaited, so that two listings
      // never wait for each other.
      parallel_for(decoded.size(), threads, [&](std::size_t index) {
        TakenUp& file = *decoded[index];
        ListedSave save = read_and_summarize(file.path, file.slot);
        if (file.lookup.claim) {
          file.lookup.claim->finish(std::move(save));
        } else {
          file.decoded_here = std::move(save);
        }
      });
      for (const TakenUp& file : wave) {
        if (const ListedSave& save = file.outcome(); save.summary) {
          summaries.push_back(*save.summary);
          listed_paths.insert(file.path);
        }
      }
    }
    if (summaries.size() >= save_slot_limit || !batch.more) break;
    after = batch.candidates.back();
  }
  cache_.keep_only(listed_paths, claims_before);
  return summaries;
}

ListedSave SaveListing::read_and_summarize(const std::string& path, const std::string& slot) const {
  auto summary = read_save_file<std::optional<SaveSlotSummary>>(
      path, budget_, [&](std::string_view bytes) { return summarize_(bytes, slot); });
  // A file that decoded past the whole budget was read, and holds no save
  // that can be listed, until it changes.
  if (!summary) return {.read = summary.error() == SaveFileRefusal::builds_too_much, .summary = std::nullopt};
  // Copied out of the chunks its reading drew from, which then go back
  // whole, rather than kept there for as long as the listing keeps it.
  std::optional<SaveSlotSummary> kept = *summary;
  return {.read = true, .summary = std::move(kept)};
}

}  // namespace veldmark
