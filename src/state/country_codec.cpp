/*
 * Instantiates the generic record codec for both country types behind ordinary functions; the
 * field tables in the header decide what is read and written.
 */
#include "state/country_codec.h"

namespace veldmark {

Read<Country> country_from_value(const Json& value) { return record_from_value<Country>(value); }
Json country_to_value(const Country& country) { return record_to_value(country); }

Read<CountryProfile> country_profile_from_value(const Json& value) { return record_from_value<CountryProfile>(value); }
Json country_profile_to_value(const CountryProfile& profile) { return record_to_value(profile); }

}  // namespace veldmark
