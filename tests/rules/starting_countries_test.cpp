/*
 * Fixes the built-in starting countries as data: their order, names, adjectives, sizes and the
 * graded scales of their profiles. Position in the list is the key that ties the expectations
 * together, so reordering the countries means reordering every array and column here. Any
 * deliberate retuning of a scale has to be repeated in the expected table.
 */
#include "rules/starting_countries.h"

#include <gtest/gtest.h>

#include <array>

namespace veldmark {
namespace {

TEST(StartingCountries, HoldsTheFourCountriesInOrder) {
  const auto countries = starting_countries();
  // A wrong count stops the test here, because the loop below indexes entries 0 to 3.
  ASSERT_EQ(countries.size(), 4u);
  const std::array<std::pair<const char*, const char*>, 4> names{
      {{"Nederland", "Dutch"}, {"Iberia", "Iberian"}, {"Wislania", "Wislanian"}, {"Caledonia", "Caledonian"}}};
  const std::array<CountrySize, 4> sizes{CountrySize::Medium, CountrySize::Huge, CountrySize::Large,
      CountrySize::Small};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(countries[i].name, names[i].first);
    EXPECT_EQ(countries[i].adjective, names[i].second);
    EXPECT_EQ(countries[i].profile.size, sizes[i]);
  }
  // A second call must give equal data, so callers can ask again instead of keeping the first
  // result.
  EXPECT_EQ(starting_countries(), countries);
}

// One row per scale, one column per country, as the countries are described.
TEST(StartingCountries, ProfilesHoldTheirScales) {
  using enum Level;
  // The pointer to member names which scale a row checks, letting one loop read them all. A scale
  // added to the profile is not checked until it gets a row of its own.
  struct Row {
    Level CountryProfile::*scale;
    std::array<Level, 4> values;
  };
  const Row rows[] = {
      {&CountryProfile::population_scale, {Medium, VeryHigh, High, Low}},
      {&CountryProfile::football_culture, {High, VeryHigh, MediumHigh, High}},
      {&CountryProfile::youth_participation, {High, VeryHigh, MediumHigh, MediumHigh}},
      {&CountryProfile::average_talent_quality, {High, VeryHigh, Medium, Medium}},
      {&CountryProfile::elite_talent_frequency, {MediumHigh, High, Medium, MediumLow}},
      {&CountryProfile::coaching_quality, {High, VeryHigh, Medium, MediumHigh}},
      {&CountryProfile::club_infrastructure, {MediumHigh, High, MediumLow, Medium}},
      {&CountryProfile::financial_strength, {Medium, High, MediumLow, MediumLow}},
      {&CountryProfile::league_reputation, {MediumHigh, VeryHigh, Medium, MediumLow}},
      {&CountryProfile::scouting_visibility, {High, High, Medium, Medium}},
      {&CountryProfile::physical_bias, {Medium, Medium, MediumHigh, High}},
      {&CountryProfile::technical_bias, {High, VeryHigh, Medium, Medium}},
      {&CountryProfile::tactical_bias, {High, High, Medium, MediumHigh}},
      {&CountryProfile::professionalism_bias, {High, High, Medium, MediumHigh}},
      {&CountryProfile::export_culture, {High, MediumHigh, MediumHigh, Medium}},
  };
  const auto countries = starting_countries();
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    for (std::size_t c = 0; c < 4; ++c) {
      // The row number in the message counts from 0: "scale 2, Iberia" is youth_participation,
      // expected VeryHigh.
      EXPECT_EQ(countries[c].profile.*rows[r].scale, rows[r].values[c]) << "scale " << r << ", " << countries[c].name;
    }
  }
}

}  // namespace
}  // namespace veldmark
