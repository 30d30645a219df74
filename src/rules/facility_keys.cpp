/*
 * Turns a facility's text key into its enum value by comparing it with a small fixed table.
 */
#include "rules/facility_keys.h"

#include <array>
#include <utility>

namespace veldmark {

std::optional<FacilityKind> parse_facility_kind(std::string_view key) {
  // The size must match the rows: a missing row would leave an empty key, which an empty text
  // would match.
  static constexpr std::array<std::pair<std::string_view, FacilityKind>, 6> keys{{
      {"training_pitches", FacilityKind::TrainingPitches},
      {"youth_academy", FacilityKind::YouthAcademy},
      {"medical_centre", FacilityKind::MedicalCentre},
      {"gym_strength", FacilityKind::GymStrength},
      {"analytics_dept", FacilityKind::AnalyticsDept},
      {"scouting_office", FacilityKind::ScoutingOffice},
  }};
  for (const auto& [text, kind] : keys) {
    if (text == key) {
      return kind;
    }
  }
  return std::nullopt;
}

}  // namespace veldmark
