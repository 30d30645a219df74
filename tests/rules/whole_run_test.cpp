// A whole game played through the rules alone: a new club, the Youth
// Gateway, the Founder Draft and two senior seasons by the calendar's four
// modes, with the game's invariants checked after every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/advance.h"
#include "rules/draft.h"
#include "rules/new_game.h"
#include "rules/run_invariants.h"
#include "sim/seeds.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

struct PlayedRun {
  GameState game;
  std::vector<std::string> messages;
  std::uint32_t senior_seasons = 0;
};

// Each advance draws from a generator of its own, as the game commands do.
class Runner {
 public:
  explicit Runner(std::uint64_t seed)
      : run_{generate_new_game({.club_name = "Harbour Rovers", .country = "Caledonia",
                                .difficulty = Difficulty::Easy, .seed = seed}),
             {}, 0} {
    testing::expect_run_invariants(run_.game, "new game");
  }

  // The calendar by turns of the four modes, Play twice as often.
  void advance() {
    constexpr AdvanceMode cycle[] = {AdvanceMode::ToMatch, AdvanceMode::Play, AdvanceMode::Week, AdvanceMode::Play,
                                     AdvanceMode::Day, AdvanceMode::Play};
    const AdvanceMode mode = cycle[steps_ % std::size(cycle)];
    GameRng rng = next_rng();
    const AdvanceResult result = advance_calendar(run_.game, rng, mode);
    if (result.message.ends_with(" A new season begins.")) ++run_.senior_seasons;
    run_.messages.push_back(result.message);
    testing::expect_run_invariants(run_.game, "step " + std::to_string(steps_) + ": " + result.message);
    ++steps_;
  }

  void draft() {
    GameRng pool_rng = next_rng();
    ASSERT_TRUE(draft_pool(run_.game, pool_rng).has_value());
    GameRng commit_rng = next_rng();
    ASSERT_TRUE(draft_commit(run_.game, {}, true, commit_rng).has_value());
    testing::expect_run_invariants(run_.game, "draft");
  }

  std::uint32_t steps() const { return steps_; }
  const PlayedRun& run() const { return run_; }

 private:
  GameRng next_rng() { return action_seed(run_.game.world_seed, ++run_.game.rng_nonce); }

  PlayedRun run_;
  std::uint32_t steps_ = 0;
};

PlayedRun play_whole_run(std::uint64_t seed) {
  Runner runner(seed);
  // A gateway season is 13 weeks; on easy a miss gives another try.
  while (!runner.run().game.founder_draft_available && runner.steps() < 400) {
    runner.advance();
    if (::testing::Test::HasFatalFailure()) return runner.run();
  }
  EXPECT_TRUE(runner.run().game.founder_draft_available);
  EXPECT_EQ(runner.run().game.phase, Phase::YouthGateway);
  runner.draft();
  EXPECT_EQ(runner.run().game.phase, Phase::Senior);

  const std::uint32_t limit = runner.steps() + 400;
  while (runner.run().senior_seasons < 2 && runner.steps() < limit) runner.advance();
  EXPECT_EQ(runner.run().senior_seasons, 2u);
  return runner.run();
}

TEST(WholeRun, GatewayDraftAndTwoSeniorSeasonsTwiceAlike) {
  const PlayedRun first = play_whole_run(424242);
  ASSERT_FALSE(HasFailure());

  const GameState& game = first.game;
  EXPECT_TRUE(game.founder_draft_done);
  // Each retry of the gateway and each senior season end moves the season on.
  const auto retries = std::ranges::count_if(first.messages, [](const std::string& m) {
    return m.find("Gateway missed") != std::string::npos;
  });
  EXPECT_EQ(game.season_index, static_cast<std::uint32_t>(retries) + 2);
  EXPECT_EQ(std::ranges::count_if(first.messages, [](const std::string& m) {
    return m.find("Gateway PASSED with ") != std::string::npos;
  }), 1);
  EXPECT_TRUE(std::ranges::none_of(first.messages, [](const std::string& m) { return m.empty(); }));

  const PlayedRun second = play_whole_run(424242);
  EXPECT_EQ(second.messages, first.messages);
  EXPECT_TRUE(second.game == first.game);
}

}  // namespace
}  // namespace veldmark
