/*
 * Checks that enumeration values are written as their save texts and read back, and that wrong
 * input is refused with an exact message. One template walks the name table of an enumeration, and
 * the other tests pin chosen texts, table sizes and the order in which a reader makes its checks.
 */
#include "state/enums.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "state/codec.h"

namespace veldmark {
namespace {

// Relies on variants being numbered from 0 without gaps, in the order of texts, because index i
// serves both as the variant and as the place of its name. A variant added without a text is not
// visited, since the count comes from the table.
template <class E>
void expect_every_variant_round_trips() {
  const std::size_t count = std::size(EnumNames<E>::texts);
  for (std::size_t i = 0; i < count; ++i) {
    auto variant = static_cast<E>(i);
    Json written = enum_to_value(variant);
    EXPECT_EQ(written, Json(std::string(EnumNames<E>::texts[i])));
    auto read = value_from_json<E>(written);
    // ASSERT returns from this helper only, so the enumerations after it are still checked.
    ASSERT_TRUE(read.has_value()) << written;
    EXPECT_EQ(*read, variant);
  }
}

TEST(Enumerations, EveryVariantOfAllSixteenRoundTrips) {
  expect_every_variant_round_trips<Phase>();
  expect_every_variant_round_trips<Difficulty>();
  expect_every_variant_round_trips<TrainingFocus>();
  expect_every_variant_round_trips<FounderBackground>();
  expect_every_variant_round_trips<Level>();
  expect_every_variant_round_trips<SimTier>();
  expect_every_variant_round_trips<CountrySize>();
  expect_every_variant_round_trips<FacilityKind>();
  expect_every_variant_round_trips<ClubIdentity>();
  expect_every_variant_round_trips<Mentality>();
  expect_every_variant_round_trips<TeamLevel>();
  expect_every_variant_round_trips<Position>();
  expect_every_variant_round_trips<StaffRole>();
  expect_every_variant_round_trips<ContractStatus>();
  expect_every_variant_round_trips<CompetitionKind>();
  expect_every_variant_round_trips<MatchEventKind>();
}

// The spelling differs by enumeration: some use lower case with underscores, others the C++ name
// itself. The round trip above cannot notice a changed text, because it compares the table with
// itself.
TEST(Enumerations, SaveTextsAreTheGamesOwn) {
  EXPECT_EQ(enum_name(Phase::YouthGateway), "youth_gateway");
  EXPECT_EQ(enum_name(TrainingFocus::YouthDevelopment), "youth_development");
  EXPECT_EQ(enum_name(Difficulty::Hard), "hard");
  EXPECT_EQ(enum_name(StaffRole::U16Coach), "U16Coach");
  EXPECT_EQ(enum_name(Mentality::VeryDefensive), "VeryDefensive");
  EXPECT_EQ(std::size(EnumNames<StaffRole>::texts), 13u);
  EXPECT_EQ(std::size(EnumNames<ClubIdentity>::texts), 11u);
}

// The text alone does not decide the variant; the requested type does. "Medium" is 3 in one
// enumeration and 1 in the other.
TEST(Enumerations, OneTextMayNameVariantsOfTwoEnumerations) {
  EXPECT_EQ(value_from_json<Level>(Json("Medium")).value(), Level::Medium);
  EXPECT_EQ(static_cast<int>(Level::Medium), 3);
  EXPECT_EQ(value_from_json<CountrySize>(Json("Medium")).value(), CountrySize::Medium);
  EXPECT_EQ(static_cast<int>(CountrySize::Medium), 1);
}

// An object must have one member, whose key names the variant and whose value is null. The cases
// fix the order: two members fail on the count although both names are good, and {"senior":1}
// fails on the name although 1 is wrong too. A repeated key leaves one member with the later
// value, so {"U16":1,"U16":null} reads.
TEST(Enumerations, ReadingChecksMembersThenNameThenContent) {
  struct EnumCase {
    const char* json;
    const char* outcome;  // the variant read, or the failure
  };
  const EnumCase cases[] = {
      {R"("U16")", "U16"},
      {R"({"U16":null})", "U16"},
      {R"({"U16":1,"U16":null})", "U16"},
      {R"({"U16":1})", "invalid type: integer `1`, expected unit"},
      {R"({"U16":{}})", "invalid type: map, expected unit"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"U16":null,"U14":null})", "invalid value: map, expected map with a single key"},
      {R"({"senior":1})", "unknown variant `senior`, expected one of `Senior`, `U16`, `U14`"},
      {R"(1)", "invalid type: integer `1`, expected string or map"},
      {R"(null)", "invalid type: null, expected string or map"},
      {R"(true)", "invalid type: boolean `true`, expected string or map"},
      {R"([])", "invalid type: sequence, expected string or map"},
      {R"(0.0)", "invalid type: floating point `0.0`, expected string or map"},
  };
  for (const auto& c : cases) {
    auto value = json::parse(c.json);
    ASSERT_TRUE(value.has_value());
    auto read = value_from_json<TeamLevel>(*value);
    std::string outcome = read ? std::string(enum_name(*read)) : read.error();
    EXPECT_EQ(outcome, c.outcome) << c.json;
  }
}

// Names match exactly: case, underscores and a trailing space all matter, and an empty name is
// quoted as it is.
TEST(Enumerations, EveryCharacterOfTheNameCounts) {
  EXPECT_EQ(value_from_json<Phase>(Json("")).error(),
            "unknown variant ``, expected one of `youth_gateway`, `senior`, `failed`");
  EXPECT_FALSE(value_from_json<Difficulty>(Json("Easy")).has_value());
  EXPECT_FALSE(value_from_json<Phase>(Json("YouthGateway")).has_value());
  EXPECT_FALSE(value_from_json<Mentality>(Json("very_defensive")).has_value());
  EXPECT_FALSE(value_from_json<TrainingFocus>(Json("Balanced")).has_value());
  EXPECT_EQ(value_from_json<Position>(Json("Goalkeeper ")).error(),
            "unknown variant `Goalkeeper `, expected one of `Goalkeeper`, `WideDefender`, `CentralDefender`, "
            "`DefensiveMidfielder`, `CentralMidfielder`, `AttackingMidfielder`, `WideAttacker`, `CentralForward`");
}

}  // namespace
}  // namespace veldmark
