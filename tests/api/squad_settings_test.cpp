/*
 * Squad settings arrive as loose text and numbers and are stored in a fixed form. A mentality that
 * cannot be read falls back to Balanced, while an unknown training focus gives nullopt, which a
 * caller can tell from a real choice. store_tactics finds the team by id and caps what exceeds
 * 100.
 */
#include "api/squad_settings.h"

#include <gtest/gtest.h>

namespace veldmark {
namespace {

TEST(SquadSettings, MentalityTextsIgnoreCaseAndReadHyphensAsUnderscores) {
  struct MentalityCase {
    const char* text;
    Mentality mentality;
  };
  const MentalityCase cases[] = {
      {"very_defensive", Mentality::VeryDefensive}, {"Defensive", Mentality::Defensive},
      {"ATTACKING", Mentality::Attacking},          {"Very-Attacking", Mentality::VeryAttacking},
      {"very attacking", Mentality::Balanced},      {"balanced", Mentality::Balanced},
      {"", Mentality::Balanced},                    {"VeryAttacking", Mentality::Balanced},
      // The Kelvin sign lower-cases to 'k', as in a full lower-casing.
      {"ATTAC\xE2\x84\xAAING", Mentality::Attacking},
  };
  for (const auto& c : cases) EXPECT_EQ(mentality_from_text(c.text), c.mentality) << c.text;
}

TEST(SquadSettings, StoresTacticsOnAnyTeamWithCaps) {
  GameState game;
  game.teams.push_back(Team{.id = 7, .club = 99});
  // The sliders 255 and 101 are stored as 100, and the position {150, 20} as {100, 20}. The lineup
  // is kept as given, with 5 twice.
  TacticsInput input{"3-5-2", "Very-Attacking", 255, 100, 101, 0, {5, 5, 12345}, {{150, 20}, {100, 101}}};
  ASSERT_TRUE(store_tactics(game, 7, input).has_value());
  const Tactics& stored = game.teams[0].tactics;
  EXPECT_EQ(stored, (Tactics{"3-5-2", Mentality::VeryAttacking, 100, 100, 100, 0, {5, 5, 12345}, {{100, 20}, {100, 100}}}));

  // A refusal must leave the whole game as it was, hence the full copy.
  const GameState before = game;
  auto missing = store_tactics(game, 8, input);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No such team");
  EXPECT_EQ(game, before);
}

TEST(SquadSettings, TrainingFocusIgnoresCaseButNotHyphens) {
  EXPECT_EQ(parse_training_focus("Recovery"), TrainingFocus::Recovery);
  EXPECT_EQ(parse_training_focus("YOUTH_DEVELOPMENT"), TrainingFocus::YouthDevelopment);
  EXPECT_EQ(parse_training_focus("youth-development"), std::nullopt);
  EXPECT_EQ(parse_training_focus(" balanced"), std::nullopt);
}

}  // namespace
}  // namespace veldmark
