/*
 * Checks that parse_facility_kind turns a text key into its kind only on an exact match; other
 * case, outer spaces, a shortened key or the enum's own spelling give nullopt.
 */
#include "rules/facility_keys.h"

#include <gtest/gtest.h>

namespace veldmark {
namespace {

TEST(ParseFacilityKind, AcceptsExactlyTheSixKeys) {
  struct Case {
    std::string_view key;
    std::optional<FacilityKind> kind;
  };
  const Case cases[] = {
      {"training_pitches", FacilityKind::TrainingPitches},
      {"youth_academy", FacilityKind::YouthAcademy},
      {"medical_centre", FacilityKind::MedicalCentre},
      {"gym_strength", FacilityKind::GymStrength},
      {"analytics_dept", FacilityKind::AnalyticsDept},
      {"scouting_office", FacilityKind::ScoutingOffice},
      {"GYM_STRENGTH", std::nullopt},
      {"Gym_strength", std::nullopt},
      {" gym_strength", std::nullopt},
      {"gym_strength ", std::nullopt},
      {"gym", std::nullopt},
      {"", std::nullopt},
      {"GymStrength", std::nullopt},
  };
  for (const auto& c : cases) {
    // The key is printed in quotes so that a failure on the empty key, or on one with a space, can
    // be read.
    EXPECT_EQ(parse_facility_kind(c.key), c.kind) << '"' << c.key << '"';
  }
}

}  // namespace
}  // namespace veldmark
