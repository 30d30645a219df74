#pragma once

// Listing the saves of a folder: which files are decoded, in which order,
// and how listings at once share the work.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/reply_views.h"
#include "shell/save_file.h"
#include "shell/save_summary_cache.h"

namespace veldmark {

// The summary listed under `slot` of the save in `bytes`; nothing for bytes
// that hold no save that can be played.
using SaveSummarizer = std::function<std::optional<SaveSlotSummary>(std::string_view bytes, const std::string& slot)>;

// A game's summary, decoded in full from its save text.
std::optional<SaveSlotSummary> summarize_save(std::string_view bytes, const std::string& slot);

// Lists the saves of a folder, reading and decoding each file under shares
// of `budget` and summarizing it with `summarize`, and keeps what it learnt of every
// file for the next listing.
class SaveListing {
 public:
  SaveListing(ByteBudget& budget, SaveSummarizer summarize);

  // The summaries of the first `save_slot_limit` saves of the folder that
  // can be played, in the order the listing shows them: ascending by slot,
  // comparing bytes, equal slots in the order the system lists them. A
  // folder may hold any number of files that other programs left, and a
  // reply of every one would have no bound. Files are decoded in that order,
  // no more at a time than there are places left, so that a listing decodes
  // only the saves it lists and the files among them that it leaves out.
  // It holds the names of a few MB of entries at a time, whatever the
  // folder holds, and looks at the folder again for the next ones. Of a file
  // that holds no save, only a fingerprint of its path and identity is kept,
  // and the next listing passes over it while it has that identity.
  // A file that is still the one last listed, by its inode, size,
  // modification time and change time, is not decoded again, nor one that
  // another listing is decoding now: its outcome is awaited, except by the
  // window, which decodes such a file itself. The others are decoded side
  // by side on at most `threads` threads.
  std::vector<SaveSlotSummary> list(const std::filesystem::path& saves_dir, unsigned threads);

 private:
  ListedSave read_and_summarize(const std::string& path, const std::string& slot) const;

  ByteBudget& budget_;
  SaveSummarizer summarize_;
  SaveSummaryCache cache_;
};

}  // namespace veldmark
