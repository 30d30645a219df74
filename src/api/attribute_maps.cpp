/*
 * Turns a player's attributes into a map from name to value by walking a constant table of names
 * and field pointers. The card map and the match map share one loop and differ only in the table
 * they pass to it, so a table row decides what is shown.
 */
#include "api/attribute_maps.h"

#include <span>
#include <string_view>

namespace veldmark {

namespace {

struct AttributeName {
  std::string_view name;
  // A pointer to the field rather than a value, so one constant table serves every player.
  std::uint8_t Attributes::*member;
  bool goalkeeper_only = false;
};

// Each list is in byte order of the names, as the map keeps them, so that
// every name goes in at the map's end without a search.
constexpr AttributeName card_attributes[] = {
    {"composure", &Attributes::composure},
    {"decision_making", &Attributes::decision_making},
    {"defending", &Attributes::defending},
    {"dribbling", &Attributes::dribbling},
    {"goalkeeping", &Attributes::goalkeeping, true},
    {"pace", &Attributes::pace},
    {"passing", &Attributes::passing},
    {"shooting", &Attributes::shooting},
    {"stamina", &Attributes::stamina},
    {"strength", &Attributes::strength},
    {"vision", &Attributes::vision},
    {"work_rate", &Attributes::work_rate},
};

constexpr AttributeName match_attributes[] = {
    {"defending", &Attributes::defending},
    {"goalkeeping", &Attributes::goalkeeping, true},
    {"pace", &Attributes::pace},
    {"passing", &Attributes::passing},
    {"shooting", &Attributes::shooting},
    {"stamina", &Attributes::stamina},
};

AttributeMap attribute_map(const Player& player, std::span<const AttributeName> names) {
  const bool goalkeeper = player.position == Position::Goalkeeper;
  AttributeMap map;
  // Room for the whole table; an outfield player leaves one place unused, filling 11 of 12 for a
  // card.
  map.reserve(names.size());
  for (const AttributeName& attribute : names) {
    // Skipping a row leaves the remaining names in order, so the appends below stay valid.
    if (attribute.goalkeeper_only && !goalkeeper) continue;
    map.append_in_order(attribute.name, player.attributes.*(attribute.member));
  }
  return map;
}

}  // namespace

AttributeMap player_attribute_map(const Player& player) { return attribute_map(player, card_attributes); }

AttributeMap match_attribute_map(const Player& player) { return attribute_map(player, match_attributes); }

}  // namespace veldmark
