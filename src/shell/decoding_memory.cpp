#include "shell/decoding_memory.h"

#include <algorithm>

#include "json/reader.h"
#include "save/save_loader.h"

namespace veldmark {

std::size_t decoding_memory_bound(std::string_view text) {
  // No route reads past the straight reading's budget, nor past a fault of
  // the text itself, so neither does this count.
  json::TextReader reader(text, save_read_budget);
  if (reader.skip_value()) (void)reader.finish();
  const std::size_t units = save_read_budget - reader.mark().budget_left;
  // The routes run one after the other, each freeing what it built. A text's
  // bytes are built again at most once at a time: a long text, or a message
  // quoting it.
  return std::max(units * straight_bytes_per_unit, std::min(units, general_read_budget) * general_bytes_per_unit) +
         text.size();
}

}  // namespace veldmark
