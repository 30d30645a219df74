#include "shell/save_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "api/save_commands.h"
#include "api/save_slot_views.h"
#include "json/utf8.h"
#include "shell/free_memory.h"
#include "shell/parallel_for.h"
#include "shell/save_file.h"
#include "shell/save_slots.h"
#include "shell/saves_folder.h"

namespace veldmark {

namespace fs = std::filesystem;

namespace {

// An entry of the folder taken for a save by its name, and its slot.
struct NamedSave {
  std::string name;
  std::string slot;
};

// The entries of the folder taken for saves, in the order the listing
// shows their summaries. A stem that is not valid UTF-8 gives the empty slot.
std::vector<NamedSave> named_saves(const fs::path& saves_dir) {
  std::vector<NamedSave> named;
  for_each_entry(saves_dir, [&](std::string_view name) {
    const auto stem = save_stem(name);
    if (!stem) return;
    named.push_back({std::string(name), json::is_valid_utf8(*stem) ? std::string(*stem) : std::string()});
  });
  std::ranges::stable_sort(named, {}, &NamedSave::slot);
  return named;
}

// A file the listing takes up, and what it holds: kept, awaited from another
// listing, or claimed by this one.
struct TakenUp {
  std::string path;
  std::string slot;
  SaveSummaryCache::Lookup lookup;
};

}  // namespace

std::optional<SaveSlotSummary> summarize_save(std::string_view bytes, const std::string& slot) {
  if (!json::is_valid_utf8(bytes)) return std::nullopt;
  const auto loaded = api_load_game(bytes);
  if (!loaded) return std::nullopt;
  return save_slot_summary(*loaded, slot);
}

SaveListing::SaveListing(SaveReadingBudgets budgets, SaveSummarizer summarize)
    : budgets_(budgets), summarize_(std::move(summarize)) {}

std::vector<SaveSlotSummary> SaveListing::list(const fs::path& saves_dir, unsigned threads) {
  const std::uint64_t claims_before = cache_.claims_made();
  const std::vector<NamedSave> named = named_saves(saves_dir);
  std::vector<SaveSlotSummary> summaries;
  std::set<std::string> taken_up;
  bool decoded_any = false;
  for (std::size_t next = 0; next < named.size() && summaries.size() < save_slot_limit;) {
    std::vector<TakenUp> wave;
    for (; next < named.size() && wave.size() < save_slot_limit - summaries.size(); ++next) {
      std::string path = saves_dir / named[next].name;
      struct stat status {};
      if (::stat(path.c_str(), &status) != 0) continue;
      auto lookup = cache_.find_or_claim(path, file_identity(status));
      taken_up.insert(path);
      wave.push_back({.path = std::move(path),
                      .slot = named[next].slot,
                      .lookup = std::move(lookup)});
    }
    std::vector<TakenUp*> claimed;
    for (TakenUp& file : wave) {
      if (file.lookup.claim) claimed.push_back(&file);
    }
    // Each file is opened again where it is decoded, rather than held open
    // from the listing, so that a folder of many changed saves never holds
    // more descriptors than there are threads. The claims are all decoded
    // before any other listing's outcome is awaited, so that two listings
    // never wait for each other.
    parallel_for(claimed.size(), threads, [&](std::size_t index) {
      TakenUp& file = *claimed[index];
      file.lookup.claim->finish(read_and_summarize(file.path, file.slot));
    });
    decoded_any = decoded_any || !claimed.empty();
    for (const TakenUp& file : wave) {
      if (const ListedSave& save = file.lookup.outcome.get(); save.summary) summaries.push_back(*save.summary);
    }
  }
  cache_.keep_only(taken_up, claims_before);
  if (decoded_any) return_free_memory();
  return summaries;
}

ListedSave SaveListing::read_and_summarize(const std::string& path, const std::string& slot) const {
  const auto file = read_save_file(path, budgets_);
  if (!file) return {.read = false, .summary = std::nullopt};
  return {.read = true, .summary = summarize_(file->bytes, slot)};
}

}  // namespace veldmark
