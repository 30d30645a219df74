/*
 * Checks squad and country generation by working out the expected result a second way. The squad
 * test runs two games from the same seed and first id, one through generate_squad and one through
 * generate_player, and compares players, ids and generator state. The other tests cover the id
 * limit and the copying of a country template.
 */
#include "rules/world_generation.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

TEST(GenerateSquad, OnePlayerPerPlannedPositionInPlanOrder) {
  const CountryTemplate country = starting_countries().at(2);
  for (const SquadCounts& counts : {youth_squad_counts, senior_squad_counts, SquadCounts{}}) {
    GameState game;
    game.ids.next = 10;
    GameRng rng{42};
    const std::vector<Player> squad =
        generate_squad(game, rng, 7, country.profile, counts, 18, 34, 60, false).value();

    // The same players come from generate_player called once per position.
    GameState replay_game;
    replay_game.ids.next = 10;
    GameRng replay{42};
    const std::vector<Position> plan = squad_position_plan(counts);
    ASSERT_EQ(squad.size(), plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
      const Player expected =
          generate_player(replay_game, replay,
              {.country = 7, .profile = country.profile, .min_age = 18, .max_age = 34, .position = plan[i],
                  .quality = 60, .youth = false})
              .value();
      EXPECT_EQ(squad[i], expected) << i;
      EXPECT_EQ(squad[i].id, 10 + i);
    }
    // Equal end states show that generate_squad draws nothing beyond its players' own draws, so
    // whatever draws next is unaffected.
    EXPECT_EQ(rng.state, replay.state);
    EXPECT_EQ(game.ids, replay_game.ids);
  }
}

TEST(GenerateSquad, FailsWhenIdsRunOut) {
  GameState game;
  // At most four ids remain, max - 3 to max, too few for a youth squad, so the error must come
  // back as a value.
  game.ids.next = std::numeric_limits<std::uint64_t>::max() - 3;
  GameRng rng{1};
  const auto squad =
      generate_squad(game, rng, 1, starting_countries().front().profile, youth_squad_counts, 15, 16, 50, true);
  ASSERT_FALSE(squad.has_value());
  EXPECT_EQ(squad.error(), "No record ids are left in this game.");
}

TEST(CountryFromTemplate, CopiesTheTemplateWithTheGivenIdSeedAndTier) {
  for (const CountryTemplate& country_template : starting_countries()) {
    const Country country = country_from_template(country_template, 1, 0xabcdef, SimTier::Lite);
    EXPECT_EQ(country, (Country{1, country_template.name, country_template.adjective, country_template.profile,
                                SimTier::Lite, 0xabcdef}));
  }
}

}  // namespace
}  // namespace veldmark
