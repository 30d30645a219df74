/*
 * Describes the two country records to the generic codec, as tables that pair a key with a pointer
 * to a member. Reading and writing share the same table, so a key or member changed here changes
 * both directions at once. The functions at the end are the plain entry points over those tables.
 */
#pragma once

#include "state/codec.h"
#include "state/country.h"

namespace veldmark {

template <>
struct RecordFields<CountryProfile> {
  static constexpr std::string_view name = "CountryProfile";
  static const auto& fields() {
    using P = CountryProfile;
    // The entries differ in type (fifteen point to a Level, the last to a CountrySize), hence a
    // tuple and not an array. It is built on the first call, and later calls return a reference to
    // the same object. All sixteen entries are required.
    static const auto table = std::tuple{
        required("population_scale", &P::population_scale),
        required("football_culture", &P::football_culture),
        required("youth_participation", &P::youth_participation),
        required("average_talent_quality", &P::average_talent_quality),
        required("elite_talent_frequency", &P::elite_talent_frequency),
        required("coaching_quality", &P::coaching_quality),
        required("club_infrastructure", &P::club_infrastructure),
        required("financial_strength", &P::financial_strength),
        required("league_reputation", &P::league_reputation),
        required("scouting_visibility", &P::scouting_visibility),
        required("physical_bias", &P::physical_bias),
        required("technical_bias", &P::technical_bias),
        required("tactical_bias", &P::tactical_bias),
        required("professionalism_bias", &P::professionalism_bias),
        required("export_culture", &P::export_culture),
        required("size", &P::size)};
    return table;
  }
};

template <>
struct RecordFields<Country> {
  static constexpr std::string_view name = "Country";
  static const auto& fields() {
    // `profile` is a record in its own right, so its specialization has to stand above this one,
    // before anything can use it.
    static const auto table = std::tuple{
        required("id", &Country::id),           required("name", &Country::name),
        required("adjective", &Country::adjective), required("profile", &Country::profile),
        required("tier", &Country::tier),       required("seed", &Country::seed)};
    return table;
  }
};

Read<Country> country_from_value(const Json& value);
Json country_to_value(const Country& country);
Read<CountryProfile> country_profile_from_value(const Json& value);
Json country_profile_to_value(const CountryProfile& profile);

}  // namespace veldmark
