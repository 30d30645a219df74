#pragma once

// The four countries a new club can be founded in.

#include <string>
#include <vector>

#include "state/country.h"

namespace veldmark {

struct CountryTemplate {
  CountryProfile profile;
  std::string name;
  // Also the key of the country's naming style.
  std::string adjective;

  bool operator==(const CountryTemplate&) const = default;
};

// Always Nederland, Iberia, Wislania, Caledonia, in that order.
std::vector<CountryTemplate> starting_countries();

}  // namespace veldmark
