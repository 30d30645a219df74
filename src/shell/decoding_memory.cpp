#include "shell/decoding_memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// SSE2 belongs to every x86-64 processor, the program's target.
#include <emmintrin.h>

#include "json/reader.h"
#include "save/record_text_reader.h"
#include "save/save_loader.h"
#include "save/save_records.h"

namespace veldmark {

namespace {

// The text is looked at 64 bytes at a time, as masks of one bit a byte,
// the lowest bit for the first byte.
constexpr std::size_t block_bytes = 64;

struct BlockMarks {
  std::uint64_t quotes = 0;
  std::uint64_t backslashes = 0;
  // '[' and '{'.
  std::uint64_t openings = 0;
  // ',' and ':'.
  std::uint64_t separators = 0;
};

// The bytes of 16 that `matches` marks, as a mask of 16 bits at `shift`.
std::uint64_t mask_of(__m128i matches, int shift) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << shift;
}

BlockMarks marks_of(const char* block) {
  BlockMarks marks;
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + lane);
    const int shift = 16 * lane;
    marks.quotes |= mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), shift);
    marks.backslashes |= mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), shift);
    // '[' and '{' differ only in the bit 0x20.
    marks.openings |= mask_of(_mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('{')), shift);
    marks.separators |= mask_of(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))), shift);
  }
  return marks;
}

// The marks of the 64 bytes at `offset`, those past the text's end counting
// as bytes that mark nothing.
BlockMarks marks_at(std::string_view text, std::size_t offset) {
  if (text.size() - offset >= block_bytes) return marks_of(text.data() + offset);
  std::array<char, block_bytes> last{};
  std::memcpy(last.data(), text.data() + offset, text.size() - offset);
  return marks_of(last.data());
}

// How many bits are set, without an instruction that the build's target
// may lack.
std::size_t count_bits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return static_cast<std::size_t>((bits * 0x0101010101010101) >> 56);
}

// The bytes that a backslash escapes: the one after each run of backslashes
// of odd length. `carried` tells whether the block's first byte is escaped by
// the block before, and is set to whether the next block's is. Adding the
// starts of the runs that start on an odd bit to the backslashes clears
// those runs and leaves a bit just past each; telling the parity of each
// run's end from its start's is then a matter of the even and odd bits.
std::uint64_t escaped_bytes(std::uint64_t backslashes, std::uint64_t& carried) {
  constexpr std::uint64_t even_bits = 0x5555555555555555;
  // A backslash that is escaped escapes nothing.
  backslashes &= ~carried;
  const std::uint64_t after_backslash = (backslashes << 1) | carried;
  const std::uint64_t odd_starts = backslashes & ~even_bits & ~after_backslash;
  std::uint64_t runs_from_even_bits = 0;
  carried = __builtin_add_overflow(odd_starts, backslashes, &runs_from_even_bits) ? 1 : 0;
  return (even_bits ^ (runs_from_even_bits << 1)) & after_backslash;
}

// Each bit set from a set bit of `bits` up to the next one, which stays
// clear: with `bits` the quotes, the bytes of texts and their opening quotes.
std::uint64_t from_each_odd_to_even(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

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
  std::uint64_t escape_carried = 0;
  // All ones while a text runs on into the next block.
  std::uint64_t inside_carried = 0;
  // Where the text being read began, past its opening quote.
  std::size_t text_start = 0;
  for (std::size_t offset = 0; offset < text.size(); offset += block_bytes) {
    const BlockMarks marks = marks_at(text, offset);
    // Most blocks hold no backslash, nor follow one.
    const bool escapes = (marks.backslashes | escape_carried) != 0;
    const std::uint64_t quotes =
        escapes ? marks.quotes & ~escaped_bytes(marks.backslashes, escape_carried) : marks.quotes;
    const std::uint64_t inside = from_each_odd_to_even(quotes) ^ inside_carried;
    units += count_bits(marks.separators & ~inside) + 2 * count_bits(marks.openings & ~inside);
    for (std::uint64_t left = quotes; left != 0; left &= left - 1) {
      const int bit = std::countr_zero(left);
      const std::size_t at = offset + static_cast<std::size_t>(bit);
      // An opening quote is inside its text, a closing one is not.
      if ((inside >> bit) & 1) {
        text_start = at + 1;
      } else {
        units += (at - text_start) / json::text_bytes_per_unit;
      }
    }
    inside_carried = static_cast<std::uint64_t>(static_cast<std::int64_t>(inside) >> 63);
  }
  if (inside_carried != 0) units += (text.size() - text_start) / json::text_bytes_per_unit;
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
