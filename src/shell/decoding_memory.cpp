#include "shell/decoding_memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "json/reader.h"
#include "json/structure_scan.h"
#include "save/record_text_reader.h"
#include "save/save_loader.h"
#include "save/save_records.h"

namespace veldmark {

namespace {

// What reading `text` may spend of a reader's budget at most, counted from
// its bytes alone at a small part of what reading them costs: every value
// but the outermost follows a '[', a '{', a ',' or a ':', an array or an
// object counts once more for its opening, and a key or a text once more
// for every 16 of its bytes as written, which escapes only make longer than
// as built. A reader stops at a text's first fault, so the bytes past it
// add to the count but never take from what it spent. A backslash outside a
// text is such a fault, so that a backslash is taken to escape the next
// byte wherever it stands.
std::size_t units_at_most(std::string_view text) {
  std::size_t units = 1;
  // Where the text being read began, past its opening quote.
  std::size_t text_start = 0;
  json::StructureScanner scanner(text);
  while (!scanner.done()) {
    const std::size_t offset = scanner.offset();
    const json::ScannedBlock block = scanner.next();
    units += json::count_bits(block.marks.separators & ~block.inside) +
             2 * json::count_bits(block.marks.openings & ~block.inside);
    for (std::uint64_t left = block.marks.quotes; left != 0; left &= left - 1) {
      const int bit = std::countr_zero(left);
      const std::size_t at = offset + static_cast<std::size_t>(bit);
      // An opening quote is inside its text, a closing one is not.
      if ((block.inside >> bit) & 1) {
        text_start = at + 1;
      } else {
        units += (at - text_start) / json::text_bytes_per_unit;
      }
    }
  }
  if (scanner.ends_inside_text()) units += (text.size() - text_start) / json::text_bytes_per_unit;
  return units;
}

// Whether the save's metadata names the current schema. Only a whole
// envelope of another schema takes the general route; a whole envelope
// holds one member "metadata", and every save written holds it first, so
// only that place is read. An envelope that holds it elsewhere is taken for
// one of another schema, which only bounds it more widely.
bool names_current_schema(std::string_view text) {
  json::TextReader reader(text);
  bool first = true;
  if (reader.peek_token() != '{' || !reader.enter()) return false;
  const auto key = reader.next_key_view(first);
  if (!key || !*key || **key != "metadata" || !reader.expect_colon()) return false;
  const auto metadata = value_from_text<SaveMetadata>(reader);
  return metadata && metadata->save_schema_version == current_save_schema;
}

}  // namespace

std::size_t decoding_memory_bound(std::string_view text) {
  const std::size_t units = units_at_most(text);
  // No route reads past its budget. The general route builds a generic
  // value of the game only from a whole envelope of another schema, and
  // after the straight route has freed what it built. A text's bytes are
  // built again at most once at a time: a long text, or a message quoting it.
  const std::size_t straight = std::min(units, save_read_budget) * straight_bytes_per_unit;
  const std::size_t general =
      names_current_schema(text) ? 0 : std::min(units, general_read_budget) * general_bytes_per_unit;
  return std::max(straight, general) + text.size();
}

std::size_t walked_decoding_memory_bound(std::string_view text) {
  const auto built = names_current_schema(text) ? bytes_built_reading_straight(text) : std::nullopt;
  return built ? *built + text.size() : decoding_memory_bound(text);
}

}  // namespace veldmark
