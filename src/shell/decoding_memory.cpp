#include "shell/decoding_memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "json/reader.h"
#include "save/record_text_reader.h"
#include "save/save_loader.h"
#include "save/save_records.h"

namespace veldmark {

namespace {

// The text is looked at eight bytes at a time, each word holding them in
// the order they stand, with the top bit of each byte that a test finds.
constexpr std::size_t word_bytes = sizeof(std::uint64_t);
constexpr std::uint64_t each_byte = 0x0101010101010101;
constexpr std::uint64_t low_bits = 0x7f7f7f7f7f7f7f7f;

// The next eight bytes from `at`, or those left before `end`, and which are
// there.
struct Word {
  std::uint64_t bytes = 0;
  std::uint64_t present = 0;
  std::size_t size = 0;
};

Word word_at(const char* at, const char* end) {
  Word word;
  word.size = std::min(word_bytes, static_cast<std::size_t>(end - at));
  if (word.size == word_bytes) {
    std::memcpy(&word.bytes, at, word_bytes);
  } else {
    std::memcpy(&word.bytes, at, word.size);
  }
  if constexpr (std::endian::native == std::endian::big) word.bytes = std::byteswap(word.bytes);
  word.present = word.size == word_bytes ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * word.size)) - 1;
  return word;
}

// The top bit of each byte of `word` that equals `byte`, and no other bit.
std::uint64_t bytes_equal(const Word& word, char byte) {
  const std::uint64_t differ = word.bytes ^ (each_byte * static_cast<unsigned char>(byte));
  return ~(((differ & low_bits) + low_bits) | differ | low_bits) & word.present;
}

// How many bytes `marks` marks, summed by one multiplication, since the
// build targets processors that may lack an instruction to count bits.
long marked_bytes(std::uint64_t marks) { return static_cast<long>(((marks >> 7) * each_byte) >> 56); }

// The bytes below the first one marked in `marks`, and how many there are.
std::uint64_t below_first(std::uint64_t marks) { return (marks & -marks) - 1; }
std::size_t bytes_before_first(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

// The closing quote of the text whose bytes start at `from`, or `end`.
const char* closing_quote(const char* from, const char* end) {
  while (from < end) {
    const Word word = word_at(from, end);
    const std::uint64_t marks = bytes_equal(word, '"') | bytes_equal(word, '\\');
    if (marks == 0) {
      from += word.size;
      continue;
    }
    from += bytes_before_first(marks);
    if (*from == '"') return from;
    from = std::min(from + 2, end);
  }
  return end;
}

// What reading `text` may spend of a reader's budget at most, counted from
// its bytes alone at a small part of what reading them costs: every value
// but the outermost follows a '[', a '{', a ',' or a ':', an array or an
// object counts once more for its opening, and a key or a text once more
// for every 16 of its bytes as written, which escapes only make longer than
// as built. A reader stops at a text's first fault, so the bytes past it
// add to the count but never take from what it spent.
std::size_t units_at_most(std::string_view text) {
  std::size_t units = 1;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); at < end;) {
    const Word word = word_at(at, end);
    const std::uint64_t quotes = bytes_equal(word, '"');
    const std::uint64_t counted = quotes == 0 ? word.present : below_first(quotes);
    const std::uint64_t openings = (bytes_equal(word, '[') | bytes_equal(word, '{')) & counted;
    const std::uint64_t separators = (bytes_equal(word, ',') | bytes_equal(word, ':')) & counted;
    units += static_cast<std::size_t>(marked_bytes(separators) + 2 * marked_bytes(openings));
    if (quotes == 0) {
      at += word.size;
      continue;
    }
    const char* const inside = at + bytes_before_first(quotes) + 1;
    const char* const close = closing_quote(inside, end);
    units += static_cast<std::size_t>(close - inside) / json::text_bytes_per_unit;
    at = close == end ? end : close + 1;
  }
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

}  // namespace veldmark
