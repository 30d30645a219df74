/*
 * Splits UTF-8 text into characters and builds casing, classification, trimming and word splitting
 * on top of them. first_character does the stepping: it returns a well-formed sequence with its
 * code point, or a single malformed byte, and the walkers advance by the size of the bytes it
 * returned. Casing appends to an output string, because one character can become two. Views
 * returned by the trimming, splitting and character functions point into the caller's text, which
 * must outlive them. The two ASCII-folding functions work on bytes instead.
 */
#include "worldgen/unicode_text.h"

#include <array>

#include "json/utf8.h"

namespace veldmark {
namespace {

// Latin Extended-A pairs an upper-case letter with the lower-case one right
// after it; `upper_is_even` says on which code points the pairs start.
struct CasePairRange {
  char32_t first;
  char32_t last;
  bool upper_is_even;
};

// The gaps hold code points that break the pairing, such as U+0130, U+0131, U+0149, U+0178 and
// U+017F, which the casing functions treat on their own. U+0138 also sits in a gap and so stays as
// it is.
constexpr std::array<CasePairRange, 5> case_pair_ranges{{
    {0x0100, 0x012F, true},
    {0x0132, 0x0137, true},
    {0x0139, 0x0148, false},
    {0x014A, 0x0177, true},
    {0x0179, 0x017E, false},
}};

const CasePairRange* case_pair_range(char32_t c) {
  for (const CasePairRange& range : case_pair_ranges) {
    if (c >= range.first && c <= range.last) return &range;
  }
  return nullptr;
}

// Compares the parity of the code point with that of the range's capitals: U+0101 is odd where
// capitals are even, so it is lower case, while U+0139 is odd where capitals are odd, so it is
// upper case.
bool is_upper_of_pair(const CasePairRange& range, char32_t c) { return (c % 2 == 0) == range.upper_is_even; }

// Expects the one to four bytes of a sequence already found well formed, and keeps only the
// payload bits. For C3 A9 that is 3 << 6 | 0x29, giving U+00E9. The cast through unsigned char
// stops bytes above 0x7F from being sign-extended where char is signed.
char32_t decode(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
  switch (bytes.size()) {
    case 1: return byte(0);
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

void append_upper_code_point(std::string& out, char32_t c) {
  if (c >= U'a' && c <= U'z') return json::append_utf8(out, c - 32);
  if (c < 0x80) return json::append_utf8(out, c);
  switch (c) {
    case 0x00B5: return json::append_utf8(out, 0x039C);  // micro sign → capital mu
    case 0x00DF: out += "SS"; return;
    case 0x00FF: return json::append_utf8(out, 0x0178);
    case 0x0131: out += 'I'; return;  // dotless i
    case 0x0149:                      // n preceded by apostrophe
      json::append_utf8(out, 0x02BC);
      out += 'N';
      return;
    case 0x017F: out += 'S'; return;  // long s
    default: break;
  }
  // Latin-1 keeps its capitals 32 below the small letters; U+00F7 is the division sign and would
  // otherwise turn into U+00D7, the multiplication sign.
  if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return json::append_utf8(out, c - 32);
  if (const CasePairRange* range = case_pair_range(c); range != nullptr && !is_upper_of_pair(*range, c)) {
    return json::append_utf8(out, c - 1);
  }
  json::append_utf8(out, c);
}

void append_lower_code_point(std::string& out, char32_t c) {
  if (c >= U'A' && c <= U'Z') return json::append_utf8(out, c + 32);
  if (c < 0x80) return json::append_utf8(out, c);
  if (c == 0x0130) {  // capital I with dot above keeps its dot
    out += 'i';
    return json::append_utf8(out, 0x0307);
  }
  if (c == 0x0178) return json::append_utf8(out, 0x00FF);
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return json::append_utf8(out, c + 32);
  if (const CasePairRange* range = case_pair_range(c); range != nullptr && is_upper_of_pair(*range, c)) {
    return json::append_utf8(out, c + 1);
  }
  json::append_utf8(out, c);
}

template <class AppendCodePoint>
std::string map_characters(std::string_view text, AppendCodePoint append_code_point) {
  std::string out;
  out.reserve(text.size());
  for (const TextCharacter& character : text_characters(text)) {
    if (character.well_formed) {
      append_code_point(out, character.code_point);
    } else {
      out += character.bytes;
    }
  }
  return out;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A malformed byte carries its raw value as code point, so a stray 0x85 or 0xA0 would pass for
// white space without the well_formed check.
bool is_white_space_character(const TextCharacter& character) {
  return character.well_formed && is_white_space(character.code_point);
}

}  // namespace

TextCharacter first_character(std::string_view text) {
  const std::size_t length = json::utf8_sequence_length(text);
  if (length == 0) return {text.substr(0, 1), static_cast<unsigned char>(text[0]), false};
  const std::string_view bytes = text.substr(0, length);
  return {bytes, decode(bytes), true};
}

std::vector<TextCharacter> text_characters(std::string_view text) {
  std::vector<TextCharacter> characters;
  while (!text.empty()) {
    characters.push_back(first_character(text));
    text.remove_prefix(characters.back().bytes.size());
  }
  return characters;
}

bool is_white_space(char32_t c) {
  return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_alphabetic(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  if (c == 0x00AA || c == 0x00B5 || c == 0x00BA) return true;
  if (c >= 0x00C0 && c <= 0x00FF) return c != 0x00D7 && c != 0x00F7;
  return c >= 0x0100 && c <= 0x017F;
}

void append_upper(std::string& out, const TextCharacter& character) {
  if (character.well_formed) {
    append_upper_code_point(out, character.code_point);
  } else {
    out += character.bytes;
  }
}

void append_lower(std::string& out, const TextCharacter& character) {
  if (character.well_formed) {
    append_lower_code_point(out, character.code_point);
  } else {
    out += character.bytes;
  }
}

std::string to_upper(std::string_view text) { return map_characters(text, append_upper_code_point); }

std::string to_lower(std::string_view text) { return map_characters(text, append_lower_code_point); }

// Folding ASCII letters keeps the byte count, so different sizes rule out a match at once. É and é
// count as different.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty() && is_white_space_character(first_character(text))) {
    text.remove_prefix(first_character(text).bytes.size());
  }
  // Walk forward to the end of the last visible character: stepping back
  // from the end could land inside a multi-byte sequence.
  std::size_t end = 0;
  // For "a b " end becomes 1, stays 1 over the inner space, becomes 3 after b and stays there, so
  // only the last space is dropped.
  for (std::size_t at = 0; at < text.size();) {
    const TextCharacter character = first_character(text.substr(at));
    at += character.bytes.size();
    if (!is_white_space_character(character)) end = at;
  }
  return text.substr(0, end);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const TextCharacter character = first_character(text.substr(at));
    if (is_white_space_character(character)) {
      // Nothing is pushed when at equals start, which is how leading and repeated white space
      // yields no empty word: " ab  c" gives "ab" and "c".
      if (at > start) words.push_back(text.substr(start, at - start));
      start = at + character.bytes.size();
    }
    at += character.bytes.size();
  }
  if (at > start) words.push_back(text.substr(start, at - start));
  return words;
}

bool has_visible_character(std::string_view text) { return !trim_white_space(text).empty(); }

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
    end += first_character(text.substr(end)).bytes.size();
  }
  return text.substr(0, end);
}

std::string lower_case_for_matching(std::string_view text) {
  constexpr std::string_view kelvin_sign = "\xE2\x84\xAA";
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Near the end substr returns fewer bytes, so the comparison simply fails. On a match three
    // bytes become one k, and the loop's own ++i covers the third byte.
    if (text.substr(i, kelvin_sign.size()) == kelvin_sign) {
      folded.push_back('k');
      i += kelvin_sign.size() - 1;
    } else {
      const char c = text[i];
      folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  return folded;
}

}  // namespace veldmark
