#include "save/save_capacity.h"

#include <string>

#include "save/save_loader.h"
#include "save/save_measure.h"
#include "save/save_writer.h"
#include "save/slot_name.h"

namespace veldmark {

namespace {

// Whether the game, saved under any slot's name, makes a file that reads
// within the budget and the file bound. Counting the save takes little;
// writing it out is left to the few games whose count comes near the file
// bound.
bool saves_within_reading_bounds(const GameState& game) {
  // As many bytes as the longest slot name holds, each taking the longest escape.
  static const std::string longest_label(4 * slot_name_chars_limit, '\x01');
  const SaveMeasure measure = measure_save(game, longest_label);
  if (measure.units > save_read_budget) return false;
  if (saved_bytes_at_most(measure) <= save_file_limit) return true;
  const auto saved = write_save_text(game, longest_label);
  return saved && saved->size() <= save_file_limit;
}

}  // namespace

std::expected<void, PastSaveCapacity> check_save_capacity(const GameState& game) {
  if (const LoadBound* passed = first_bound_passed(game)) return std::unexpected(PastSaveCapacity{passed});
  if (!saves_within_reading_bounds(game)) return std::unexpected(PastSaveCapacity{});
  return {};
}

}  // namespace veldmark
