#include "rules/starting_countries.h"

namespace veldmark {

std::vector<CountryTemplate> starting_countries() {
  using enum Level;
  // Scales in the order of CountryProfile: population, football culture,
  // youth participation, average talent, elite talent, coaching,
  // infrastructure, finances, league reputation, scouting visibility,
  // physical, technical, tactical and professionalism bias, export culture;
  // then the size.
  return {
      {{Medium, High, High, High, MediumHigh, High, MediumHigh, Medium, MediumHigh, High, Medium, High, High, High,
           High, CountrySize::Medium},
          "Nederland", "Dutch"},
      {{VeryHigh, VeryHigh, VeryHigh, VeryHigh, High, VeryHigh, High, High, VeryHigh, High, Medium, VeryHigh, High,
           High, MediumHigh, CountrySize::Huge},
          "Iberia", "Iberian"},
      {{High, MediumHigh, MediumHigh, Medium, Medium, Medium, MediumLow, MediumLow, Medium, Medium, MediumHigh,
           Medium, Medium, Medium, MediumHigh, CountrySize::Large},
          "Wislania", "Wislanian"},
      {{Low, High, MediumHigh, Medium, MediumLow, MediumHigh, Medium, MediumLow, MediumLow, Medium, High, Medium,
           MediumHigh, MediumHigh, Medium, CountrySize::Small},
          "Caledonia", "Caledonian"},
  };
}

}  // namespace veldmark
