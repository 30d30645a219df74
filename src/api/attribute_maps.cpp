#include "api/attribute_maps.h"

#include <span>
#include <string_view>

namespace veldmark {

namespace {

struct AttributeName {
  std::string_view name;
  std::uint8_t Attributes::*member;
};

constexpr AttributeName card_attributes[] = {
    {"passing", &Attributes::passing},
    {"dribbling", &Attributes::dribbling},
    {"shooting", &Attributes::shooting},
    {"defending", &Attributes::defending},
    {"pace", &Attributes::pace},
    {"strength", &Attributes::strength},
    {"stamina", &Attributes::stamina},
    {"vision", &Attributes::vision},
    {"decision_making", &Attributes::decision_making},
    {"work_rate", &Attributes::work_rate},
    {"composure", &Attributes::composure},
};

constexpr AttributeName match_attributes[] = {
    {"pace", &Attributes::pace},
    {"stamina", &Attributes::stamina},
    {"shooting", &Attributes::shooting},
    {"passing", &Attributes::passing},
    {"defending", &Attributes::defending},
};

AttributeMap attribute_map(const Player& player, std::span<const AttributeName> names) {
  AttributeMap map;
  for (const AttributeName& attribute : names) map.emplace(attribute.name, player.attributes.*(attribute.member));
  if (player.position == Position::Goalkeeper) map.emplace("goalkeeping", player.attributes.goalkeeping);
  return map;
}

}  // namespace

AttributeMap player_attribute_map(const Player& player) { return attribute_map(player, card_attributes); }

AttributeMap match_attribute_map(const Player& player) { return attribute_map(player, match_attributes); }

}  // namespace veldmark
