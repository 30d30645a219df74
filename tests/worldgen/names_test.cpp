/*
 * Checks how a key picks a naming style, what the style lists hold, and how place, person and club
 * names are built from generator draws. The tests for drawn names either step a copy of the
 * generator beside the real one and index the lists with its output, or start from a state whose
 * next output is known. Comparing the generators afterwards shows how many draws a name took,
 * which matters because one draw more or less would shift everything generated later from the same
 * generator.
 */
#include "worldgen/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/utf8.h"
#include "sim/rng_support.h"

namespace veldmark {
namespace {

using testing::rng_giving;

// Only ASCII letters are folded and nothing is trimmed: "ESPANOL" finds the Iberian lists, while
// "español" and "dutch " with its trailing space fall back to the generic style.
TEST(NamingStyle, KeysSelectTheirStyleWithAsciiCaseFolded) {
  const NamingStyle& generic = naming_style("generic");
  struct KeyCase {
    std::string key;
    std::string_view first_name;  // the style's first entry
  };
  const std::vector<KeyCase> cases{
      {"dutch", "Daan"}, {"Dutch", "Daan"}, {"DUTCH", "Daan"}, {"nederlands", "Daan"}, {"Netherlands", "Daan"},
      {"scots", "Callum"}, {"Scottish", "Callum"}, {"Caledonian", "Callum"}, {"polish", "Jakub"},
      {"Wislanian", "Jakub"}, {"iberian", "Alejandro"}, {"Spanish", "Alejandro"}, {"ESPANOL", "Alejandro"},
      {"Nederland", "Alex"}, {"español", "Alex"}, {"", "Alex"}, {"dutch ", "Alex"}, {"generic", "Alex"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(naming_style(c.key).first_names.front(), c.first_name) << c.key;
  }
  // Compares addresses: an unknown key must give the generic style object itself, not one that
  // merely starts with the same name.
  EXPECT_EQ(&naming_style("Nederland"), &generic);
}

TEST(NamingStyle, EveryStyleHasItsFullListsWithTheirLetters) {
  struct StyleCase {
    std::string key;
    std::string_view last_first_name, last_surname, last_prefix, last_suffix;
  };
  const std::vector<StyleCase> cases{
      {"generic", "Kai", "Toma", "Fair", "vale"},
      {"dutch", "Hidde", "Prins", "Nieuw", "meer"},
      {"scottish", "Archie", "Anderson", "Craig", "gow"},
      {"polish", "Artur", "Górski", "Opo", "min"},
      {"iberian", "Bruno", "Iglesias", "Sierra", "franca"},
  };
  for (const auto& c : cases) {
    const NamingStyle& style = naming_style(c.key);
    // The sizes are asserted before back() and the fixed indexes below use the lists. They are
    // also the moduli 24, 10 and 8 that the test of drawn names relies on.
    ASSERT_EQ(style.first_names.size(), 24u) << c.key;
    ASSERT_EQ(style.surnames.size(), 24u) << c.key;
    ASSERT_EQ(style.place_prefixes.size(), 10u) << c.key;
    ASSERT_EQ(style.place_suffixes.size(), 8u) << c.key;
    EXPECT_EQ(style.first_names.back(), c.last_first_name);
    EXPECT_EQ(style.surnames.back(), c.last_surname);
    EXPECT_EQ(style.place_prefixes.back(), c.last_prefix);
    EXPECT_EQ(style.place_suffixes.back(), c.last_suffix);
  }
  EXPECT_EQ(naming_style("generic").surnames[20], "Sørensen");
  EXPECT_EQ(naming_style("polish").first_names[14], "Łukasz");
  EXPECT_EQ(naming_style("polish").place_suffixes[0], "ków");
  EXPECT_EQ(naming_style("iberian").first_names[9], "Álvaro");
  EXPECT_EQ(naming_style("iberian").place_prefixes[6], "Río");
  EXPECT_EQ(naming_style("iberian").place_suffixes[5], "réal");
}

// Each name takes its draws in a fixed order: the first picks the first part.
TEST(Names, PlaceAndPersonNamesTakeTwoStepsInOrder) {
  for (const std::string key : {"generic", "Dutch", "Caledonian", "Wislanian", "Iberian"}) {
    const NamingStyle& style = naming_style(key);
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
      GameRng rng{seed * 7919};
      GameRng expected = rng;
      const std::uint64_t u1 = expected.next();
      const std::uint64_t u2 = expected.next();
      // A first draw of 23 would take prefix 3 and a second draw of 23 would take suffix 7. The
      // two calls to next() are separate statements above because the operands of + have no fixed
      // order of evaluation.
      EXPECT_EQ(place_name(rng, key), std::string(style.place_prefixes[u1 % 10]) +
                                          std::string(style.place_suffixes[u2 % 8]));
      // Equal states mean that exactly these two draws were used, so the person's name below
      // starts at the third.
      EXPECT_EQ(rng.state, expected.state);

      const std::uint64_t u3 = expected.next();
      const std::uint64_t u4 = expected.next();
      const PersonName person = person_name(rng, key);
      EXPECT_EQ(person.first_name, style.first_names[u3 % 24]);
      EXPECT_EQ(person.last_name, style.surnames[u4 % 24]);
      EXPECT_EQ(rng.state, expected.state);
    }
  }
}

TEST(ClubName, PatternsByDrawModuloEight) {
  const std::vector<ClubName> expected{
      {"Northton FC", "NORFC"}, {"AC Northton", "ACNOR"}, {"Northton United", "NORU"},
      {"Royal Northton", "RNOR"}, {"Northton Athletic", "NORA"}, {"Real Northton", "RNOR"},
      {"Northton City", "NORC"}, {"Sporting Northton", "SNOR"},
  };
  // 1'000'003 leaves 3 when divided by 8, so d = 0, 1, 2, 3 select patterns 0, 3, 6, 1, and
  // sixteen values reach each pattern twice.
  for (std::uint64_t d = 0; d < 16; ++d) {
    GameRng rng = rng_giving(d * 1'000'003);
    const GameRng start = rng;
    const ClubName club = club_name(rng, "Northton");
    const ClubName& want = expected[(d * 1'000'003) % 8];
    EXPECT_EQ(club.name, want.name) << d;
    EXPECT_EQ(club.short_name, want.short_name) << d;
    EXPECT_EQ(testing::steps_between(start, rng), 1u);
  }
}

// Letters are counted before upper-casing, so "ßad" gives the four letters SSAD. Digits, spaces,
// marks and emoji are passed over, and a place with fewer than three letters gives what it has,
// down to a bare "FC".
TEST(ClubName, CodeTakesThreeLettersUpperCasedAndSkipsTheRest) {
  struct CodeCase {
    std::string place;
    std::string short_name;  // with pattern 0, "{}FC"
  };
  const std::vector<CodeCase> cases{
      {"Ríoverde", "RÍOFC"},
      {"Łódź", "ŁÓDFC"},
      {"Zielonków", "ZIEFC"},
      {"Fo", "FOFC"},
      {"", "FC"},
      {"1 2-3 N'o r", "NORFC"},
      {"ßad", "SSADFC"},
      {"⚽ Éire", "ÉIRFC"},
  };
  for (const auto& c : cases) {
    // 8 modulo 8 is 0, which selects the "{} FC" pattern.
    GameRng rng = rng_giving(8);
    const ClubName club = club_name(rng, c.place);
    EXPECT_EQ(club.name, c.place + " FC");
    EXPECT_EQ(club.short_name, c.short_name) << c.place;
    // Would fail if the code were cut by bytes, since a letter such as Ł takes two.
    EXPECT_TRUE(json::is_valid_utf8(club.short_name));
  }
}

}  // namespace
}  // namespace veldmark
