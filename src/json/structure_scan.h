#pragma once

// Finding a JSON text's structure 64 bytes at a time, as masks of one bit a
// byte, the lowest bit for the first byte: its quotes, which bytes lie in
// texts, and its marks outside them. Cheap enough to run over a whole save
// before it is read.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// SSE2 belongs to every x86-64 processor, the program's target.
#include <emmintrin.h>

namespace veldmark::json {

inline constexpr std::size_t block_bytes = 64;

struct BlockMarks {
  std::uint64_t quotes = 0;
  std::uint64_t backslashes = 0;
  // '[' and '{'.
  std::uint64_t openings = 0;
  // ']' and '}'.
  std::uint64_t closings = 0;
  // ',' and ':'.
  std::uint64_t separators = 0;
};

namespace scan_detail {

// The bytes of 16 that `matches` marks, as a mask of 16 bits at `shift`.
inline std::uint64_t mask_of(__m128i matches, int shift) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << shift;
}

inline BlockMarks marks_of(const char* block) {
  BlockMarks marks;
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + lane);
    const int shift = 16 * lane;
    // The two brackets of a kind differ only in the bit 0x20.
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    marks.quotes |= mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), shift);
    marks.backslashes |= mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), shift);
    marks.openings |= mask_of(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')), shift);
    marks.closings |= mask_of(_mm_cmpeq_epi8(folded, _mm_set1_epi8('}')), shift);
    marks.separators |= mask_of(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))), shift);
  }
  return marks;
}

// The bytes that a backslash escapes: the one after each run of backslashes
// of odd length. `carried` tells whether the block's first byte is escaped by
// the block before, and is set to whether the next block's is. Adding the
// starts of the runs that start on an odd bit to the backslashes clears
// those runs and leaves a bit just past each; telling the parity of each
// run's end from its start's is then a matter of the even and odd bits.
inline std::uint64_t escaped_bytes(std::uint64_t backslashes, std::uint64_t& carried) {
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
inline std::uint64_t from_each_odd_to_even(std::uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}

}  // namespace scan_detail

// How many bits are set, without an instruction that the build's target
// may lack.
inline std::size_t count_bits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return static_cast<std::size_t>((bits * 0x0101010101010101) >> 56);
}

// One block of the text as a reader meets it: its marks, with the quotes
// that an escape takes out of them left out, and the bytes inside texts.
struct ScannedBlock {
  BlockMarks marks;
  // The bytes of texts, each with its opening quote but not its closing one.
  std::uint64_t inside = 0;
};

// Goes through `text` a block at a time, carrying across blocks whether a
// text or an escape runs on. A backslash outside a text is a fault of the
// text that stops any reader, so it is taken to escape the next byte
// wherever it stands.
class StructureScanner {
 public:
  explicit StructureScanner(std::string_view text) : text_(text) {}

  bool done() const { return offset_ >= text_.size(); }
  std::size_t offset() const { return offset_; }
  // Whether the text ends inside a text.
  bool ends_inside_text() const { return inside_carried_ != 0; }

  // The block at offset(), then moves past it. Bytes past the text's end
  // count as bytes that mark nothing.
  ScannedBlock next() {
    ScannedBlock block;
    block.marks = marks_here();
    // Most blocks hold no backslash, nor follow one.
    if ((block.marks.backslashes | escape_carried_) != 0) {
      block.marks.quotes &= ~scan_detail::escaped_bytes(block.marks.backslashes, escape_carried_);
    }
    block.inside = scan_detail::from_each_odd_to_even(block.marks.quotes) ^ inside_carried_;
    inside_carried_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(block.inside) >> 63);
    offset_ += block_bytes;
    return block;
  }

 private:
  BlockMarks marks_here() const {
    if (text_.size() - offset_ >= block_bytes) return scan_detail::marks_of(text_.data() + offset_);
    std::array<char, block_bytes> last{};
    std::memcpy(last.data(), text_.data() + offset_, text_.size() - offset_);
    return scan_detail::marks_of(last.data());
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  std::uint64_t escape_carried_ = 0;
  // All ones while a text runs on into the next block.
  std::uint64_t inside_carried_ = 0;
};

}  // namespace veldmark::json
