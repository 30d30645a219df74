#pragma once

// Character-wise work on UTF-8 text: names typed by the player and the name
// lists hold letters beyond ASCII, so nothing here ever treats a byte as a
// character or cuts a character in half.
//
// Case and the alphabetic property come from a small table covering ASCII,
// Latin-1 and Latin Extended-A, which holds every letter of the name lists;
// characters beyond it keep their case and do not count as letters. A byte
// that does not start a well-formed sequence is carried along unchanged as a
// character of its own, so even malformed text never faults.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldmark {

// One character at the start of a text: its bytes, and its code point when
// the bytes are well-formed UTF-8.
struct TextCharacter {
  std::string_view bytes;
  char32_t code_point = 0;
  bool well_formed = false;
};

// The character that `text` starts with; `text` must not be empty.
TextCharacter first_character(std::string_view text);

// The characters of `text` in order.
std::vector<TextCharacter> text_characters(std::string_view text);

// Unicode White_Space.
bool is_white_space(char32_t code_point);

// Letters of the table (see above).
bool is_alphabetic(char32_t code_point);

// Full upper- and lower-casing over the table: "ß" upper-cases to "SS", "ŉ"
// to "ʼN", "İ" lower-cases to "i" with a combining dot.
void append_upper(std::string& out, const TextCharacter& character);
void append_lower(std::string& out, const TextCharacter& character);
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

// The text lower-cased for matching against ASCII keywords: ASCII letters
// fold, and so does U+212A KELVIN SIGN, the one character beyond ASCII whose
// lower case is an ASCII letter ('k'), so the match equals that of a full
// lower-casing. Every other byte stays as it is.
std::string lower_case_for_matching(std::string_view text);

// Equal texts once ASCII letters are folded to one case; every other byte
// must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// The text without white space at either end.
std::string_view trim_white_space(std::string_view text);

// The runs of text between white space, in order; never an empty word.
std::vector<std::string_view> split_white_space(std::string_view text);

// Whether the text holds a character other than white space.
bool has_visible_character(std::string_view text);

// The first `count` characters of the text (all of it when shorter).
std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace veldmark
