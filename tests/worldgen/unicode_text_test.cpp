/*
 * Pins down the text helpers on UTF-8 input: case mapping, letter classification, white space
 * handling, cutting by character count and ASCII-only comparison. Expected values are mostly
 * written out literally, accents and multi-byte characters included. A character here means one
 * code point, or one single byte where the input is not valid UTF-8.
 */
#include "worldgen/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/utf8.h"

namespace veldmark {
namespace {

struct CaseCase {
  std::string text;
  std::string upper;
  std::string lower;
};

TEST(UnicodeText, UpperAndLowerCaseTheLettersOfTheNameLists) {
  // Upper and lower are each computed from text, not from one another, since case mapping need not
  // round-trip: "straße" becomes "STRASSE", which could not be lowered back to "straße".
  const std::vector<CaseCase> cases{
      {"Northton", "NORTHTON", "northton"},
      {"Río verde", "RÍO VERDE", "río verde"},
      {"Łukasz Wiśniewski", "ŁUKASZ WIŚNIEWSKI", "łukasz wiśniewski"},
      {"Dąbrowski Kozłowski Woźniak", "DĄBROWSKI KOZŁOWSKI WOŹNIAK", "dąbrowski kozłowski woźniak"},
      {"Sørensen Muñoz Álvaro", "SØRENSEN MUÑOZ ÁLVARO", "sørensen muñoz álvaro"},
      {"żółć", "ŻÓŁĆ", "żółć"},
      {"ÿ", "Ÿ", "ÿ"},
      {"Ÿ", "Ÿ", "ÿ"},
      // Full case mappings that change the length.
      {"straße", "STRASSE", "straße"},
      {"ŉ", "ʼN", "ŉ"},
      {"İ", "İ", "i\xCC\x87"},
      {"ı ſ µ", "I S Μ", "ı ſ µ"},
      // Signs, digits and characters beyond the table stay as they are.
      {"× ÷ 1-2 ⚽ Ωμ", "× ÷ 1-2 ⚽ Ωμ", "× ÷ 1-2 ⚽ Ωμ"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_upper(c.text), c.upper) << c.text;
    EXPECT_EQ(to_lower(c.text), c.lower) << c.text;
  }
}

TEST(UnicodeText, AlphabeticCoversTheLettersOfTheTableOnly) {
  // The edges of the letter range matter here: × and ÷ sit among the accented Latin letters yet
  // must be rejected below, while ª, µ and º count as letters.
  for (const char32_t letter : {U'a', U'Z', U'ª', U'µ', U'º', U'À', U'ö', U'ø', U'ÿ', U'Ā', U'ł', U'ż', U'ſ'}) {
    EXPECT_TRUE(is_alphabetic(letter)) << static_cast<unsigned>(letter);
  }
  for (const char32_t other : {U'0', U' ', U'-', U'\'', U'×', U'÷', U'¡', U'©', U'⚽', U'\u00A0'}) {
    EXPECT_FALSE(is_alphabetic(other)) << static_cast<unsigned>(other);
  }
}

TEST(UnicodeText, TrimsAndSplitsOnUnicodeWhiteSpace) {
  const std::string nbsp = "\u00A0";
  const std::string ideographic = "\u3000";
  EXPECT_EQ(trim_white_space(" \t" + nbsp + "Harbour City" + ideographic + "\n"), "Harbour City");
  // Text made of white space alone trims to an empty string.
  EXPECT_EQ(trim_white_space(nbsp + ideographic + " "), "");
  EXPECT_EQ(trim_white_space("ąę"), "ąę");
  // Leading, trailing and doubled spaces must not yield empty words, and the no-break space
  // separates words just as an ordinary space does.
  EXPECT_EQ(split_white_space("  Harbour" + nbsp + "City\u2003Rovers  "),
            (std::vector<std::string_view>{"Harbour", "City", "Rovers"}));
  EXPECT_TRUE(split_white_space(" \u2028 ").empty());
  EXPECT_FALSE(has_visible_character("\t " + nbsp));
  EXPECT_TRUE(has_visible_character(" x "));
}

TEST(UnicodeText, FirstCharactersNeverCutACharacter) {
  EXPECT_EQ(first_characters("Łódź", 3), "Łód");
  EXPECT_EQ(first_characters("⚽⚽⚽⚽", 3), "⚽⚽⚽");
  // Counting is by code point, not by visible symbol: the family emoji is joined from several, so
  // two characters are the man and the zero-width joiner after him.
  EXPECT_EQ(first_characters("👨‍👩‍👧", 2), "👨\u200D");
  EXPECT_EQ(first_characters("ab", 3), "ab");
  EXPECT_EQ(first_characters("", 3), "");
  for (const std::string text : {"Ⅻ ⚽ Łódź", "🇳🇱🇳🇱", "aé漢字😀"}) {
    // Lengths past the end are included: the flags hold four code points, so n from 4 to 7 asks
    // for the whole text or more.
    for (std::size_t n = 0; n < 8; ++n) EXPECT_TRUE(json::is_valid_utf8(first_characters(text, n))) << text << n;
  }
}

// Bytes that are not UTF-8 travel along one by one and never fault.
TEST(UnicodeText, MalformedBytesAreCarriedUnchanged) {
  // After the a come a lead byte without its continuation, a byte that never occurs in UTF-8, and
  // a three-byte sequence cut short. Each stray byte counts as one character, which makes five in
  // all.
  const std::string broken = "a\xC3\xFF\xE2\x9A";
  EXPECT_EQ(text_characters(broken).size(), 5u);
  EXPECT_EQ(to_upper(broken), "A\xC3\xFF\xE2\x9A");
  EXPECT_EQ(first_characters(broken, 2), "a\xC3");
  EXPECT_EQ(trim_white_space(" \xFF "), "\xFF");
}

TEST(UnicodeText, AsciiCaseIsIgnoredOnlyForAsciiLetters) {
  EXPECT_TRUE(equals_ignoring_ascii_case("CALEDONIAN", "caledonian"));
  // Ñ and ñ differ outside ASCII, so they are compared exactly and the match fails although the
  // other letters agree.
  EXPECT_FALSE(equals_ignoring_ascii_case("ESPAÑOL", "español"));
  EXPECT_FALSE(equals_ignoring_ascii_case("Dutch ", "dutch"));
  EXPECT_TRUE(equals_ignoring_ascii_case("", ""));
}

}  // namespace
}  // namespace veldmark
