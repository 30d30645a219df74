#pragma once

// Names of places, clubs and people, drawn from the naming style of a
// country. Every function states how many generator steps it takes: callers
// reproduce whole worlds from these counts.

#include <span>
#include <string>
#include <string_view>

#include "sim/game_rng.h"

namespace veldmark {

// The entry a draw selects depends on the order of each list.
struct NamingStyle {
  std::span<const std::string_view> first_names;
  std::span<const std::string_view> surnames;
  std::span<const std::string_view> place_prefixes;
  std::span<const std::string_view> place_suffixes;
};

// The style of a key such as a country's adjective ("Dutch", "Iberian",
// "Wislanian", "Caledonian"); only ASCII letters are compared without regard
// to case, and an unknown key gives the generic style.
const NamingStyle& naming_style(std::string_view key);

// A prefix and a suffix run together ("North" + "ton" gives "Northton").
// Two steps.
std::string place_name(GameRng& rng, std::string_view key);

struct ClubName {
  std::string name;
  std::string short_name;
};

// A club named after a place, its short name built from the first three
// letters of the place, upper-cased ("Sporting Northton", "SNOR"). One step.
ClubName club_name(GameRng& rng, std::string_view place);

struct PersonName {
  std::string first_name;
  std::string last_name;
};

// Two steps.
PersonName person_name(GameRng& rng, std::string_view key);

}  // namespace veldmark
