/*
 * Runs youth_intake on a small hand-made world and checks whom it adds, whom it releases, what the
 * inbox says and where it leaves the generator. set_club fixes the reputation and the academy, and
 * resize_squad rebuilds the squad, before the intake runs. Tests with several cases run it on a
 * copy of the game, so one case's prospects and message don't reach the next. The squad's own ids
 * start at 501, so an id of 5000 or more marks a prospect.
 */
#include "rules/youth_intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "rules/market_world.h"
#include "rules/squad_plan.h"
#include "sim/position_rating.h"
#include "worldgen/names.h"
#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

constexpr std::uint64_t u16 = 5;

// The user's U16 team 5 holds `size` players 501 … aged 15 or 16 (every
// third one 16, so equal ages must keep squad order).
class YouthIntake : public ::testing::Test {
 protected:
  void SetUp() override {
    game.country.id = 3;
    game.country.adjective = "Dutch";
    game.country.profile.average_talent_quality = Level::High;
    resize_squad(20);
  }

  // Rebuilds the squad in both places that record it, the game's players and the team's list, so
  // the two stay in step. Contracts are left alone: a test that resizes after giving contracts
  // must clear them itself.
  void resize_squad(std::uint64_t size) {
    Team& team = *find_by_id(game.teams, u16);
    std::erase_if(game.players, [](const Player& p) { return p.team == u16; });
    team.players.clear();
    for (std::uint64_t n = 1; n <= size; ++n) {
      Player player = testing::make_player(500 + n, Position::CentralMidfielder, 45);
      player.age = n % 3 == 0 ? 16 : 15;
      player.club = 11;
      player.team = u16;
      game.players.push_back(player);
      team.players.push_back(player.id);
    }
  }

  // Replaces all the game's facilities. The training pitches are there even when `academy` is
  // empty, so that case shows a club with a facility but no academy, not one with an empty list.
  void set_club(std::uint8_t reputation, std::optional<std::uint8_t> academy) {
    Club& club = *find_by_id(game.clubs, 11);
    club.reputation = reputation;
    club.facilities.clear();
    game.facilities = {{80, FacilityKind::TrainingPitches, 4}};
    club.facilities.push_back(80);
    if (academy) {
      game.facilities.push_back({81, FacilityKind::YouthAcademy, *academy});
      club.facilities.push_back(81);
    }
  }

  // Reads the fixture's own game, not a copy made by a test, and returns the list by value.
  std::vector<std::uint64_t> squad() const { return find_by_id(game.teams, u16)->players; }

  // `game` refers into `world`, so what a helper such as give_contract changes through `world`
  // shows in `game`. `world` is declared first because members are initialised in that order.
  testing::WorldBuilder world = testing::market_world();
  GameState& game = world.game;
};

// The prospects are what the player generator gives for the intake's
// positions and quality, renamed in the country's style.
TEST_F(YouthIntake, SizeAndQualityFollowTheAcademyAndTheReputation) {
  struct Case {
    std::uint8_t reputation;
    std::optional<std::uint8_t> academy;
    std::uint32_t prospects;
    std::uint8_t quality;
  };
  // The last case gives the same 9 prospects and quality 75 as the first: a reputation above 100
  // and an academy above 5 add nothing.
  const Case cases[] = {{100, 5, 9, 75}, {20, std::nullopt, 2, 45}, {79, 1, 4, 59}, {255, 9, 9, 75}};
  // Ten players and at most nine prospects make 19, well under 28, so no release disturbs the
  // comparison.
  resize_squad(10);
  const std::vector<Position> plan = squad_position_plan(youth_squad_counts);
  for (const Case& c : cases) {
    set_club(c.reputation, c.academy);
    GameState expected = game;
    GameRng replay{41};
    // The order of draws matters: each prospect is generated and then named before the next is
    // begun. Generating all of them first and naming them afterwards would give other players from
    // the same seed.
    for (std::uint32_t v = 0; v < c.prospects; ++v) {
      Player prospect = generate_player(expected, replay,
          {.country = 3, .profile = game.country.profile, .min_age = 15, .max_age = 16, .position = plan[v % 22],
              .quality = c.quality, .youth = true}).value();
      const PersonName name = person_name(replay, "Dutch");
      prospect.first_name = name.first_name;
      prospect.last_name = name.last_name;
      prospect.club = 11;
      prospect.team = u16;
      expected.players.push_back(prospect);
    }

    GameState actual = game;
    GameRng rng{41};
    youth_intake(actual, rng);
    EXPECT_EQ(rng.state, replay.state) << int(c.reputation);
    // The size must be asserted first, since std::equal below is given no end for the actual
    // players and would read past them if there were fewer.
    ASSERT_EQ(actual.players.size(), game.players.size() + c.prospects);
    EXPECT_TRUE(std::equal(expected.players.begin(), expected.players.end(), actual.players.begin())) << int(c.reputation);
    EXPECT_EQ(actual.ids, expected.ids);
    // The old size is the index of the first prospect added, who takes the plan's first position.
    EXPECT_EQ(actual.players[game.players.size()].position, Position::Goalkeeper);
    EXPECT_EQ(find_by_id(actual.teams, u16)->players.size(), 10 + c.prospects);
  }
}

TEST_F(YouthIntake, NamesTheFirstOfTheBestProspects) {
  set_club(20, 2);  // four prospects
  GameRng rng{8};
  youth_intake(game, rng);
  const Player* best = nullptr;
  for (const std::uint64_t id : squad()) {
    const Player& p = *find_by_id(game.players, id);
    // The strict comparison keeps the earlier of two equally rated prospects, which is the tie
    // rule the message must follow.
    if (id >= 5000 && (best == nullptr || overall_rating(p) > overall_rating(*best))) best = &p;
  }
  ASSERT_NE(best, nullptr);
  ASSERT_EQ(game.inbox.size(), 1U);
  EXPECT_EQ(game.inbox[0].kind, "youth");
  EXPECT_EQ(game.inbox[0].title, "Academy youth intake");
  EXPECT_EQ(game.inbox[0].body, "4 new prospects join the academy this summer. The brightest looks to be " +
                                    best->first_name + " " + best->last_name + ".");
}

TEST_F(YouthIntake, ReleasesTheOldestAboveTwentyEight) {
  set_club(20, 2);  // four prospects
  struct Case {
    std::uint64_t size;
    std::vector<std::uint64_t> released;
  };
  // Ages 16 are 503, 506, 509, ... in squad order.
  const Case cases[] = {{27, {503, 506, 509}}, {26, {503, 506}}, {24, {}}};
  // Four prospects make 27 into 31, so three go; 26 become 30, so two go; 24 become exactly 28 and
  // nobody goes. Among equal ages the earlier in the list goes first, so a prospect aged 16 is
  // behind the older squad members.
  for (const Case& c : cases) {
    resize_squad(c.size);
    GameState copy = game;
    GameRng rng{8};
    youth_intake(copy, rng);
    EXPECT_EQ(find_by_id(copy.teams, u16)->players.size(), std::min<std::uint64_t>(c.size + 4, 28)) << c.size;
    for (std::uint64_t n = 1; n <= c.size; ++n) {
      const bool gone = std::ranges::find(c.released, 500 + n) != c.released.end();
      // A released player must be gone from the game's players as well as from the team's list, or
      // one would hold an id the other lacks.
      EXPECT_EQ(find_by_id(copy.players, 500 + n) == nullptr, gone) << 500 + n;
      EXPECT_EQ(std::ranges::find(find_by_id(copy.teams, u16)->players, 500 + n) == find_by_id(copy.teams, u16)->players.end(), gone);
    }
  }
}

// A graduate of the Founder Draft still listed in the U16 squad plays for
// the senior team, and a signed academy player holds a contract: neither may
// be deleted. The graduate's stale entry leaves the list; the contracted
// player stays, and the next oldest goes in his place.
TEST_F(YouthIntake, NeverReleasesASeniorGraduateOrAContractedPlayer) {
  set_club(20, 2);  // four prospects into a squad of 27: three leave the list
  resize_squad(27);
  Player graduate = testing::make_player(120, Position::CentralForward, 70);
  // At 17 he is older than the whole U16 squad and is put at the head of its list, so releasing by
  // age and order alone would take him first.
  graduate.age = 17;
  graduate.club = 11;
  graduate.team = 1;
  game.players.push_back(graduate);
  find_by_id(game.teams, 1)->players.push_back(120);
  auto& u16_list = find_by_id(game.teams, u16)->players;
  u16_list.insert(u16_list.begin(), 120);  // 28 listed
  testing::give_contract(world, 72, 120, 5, 900);
  testing::give_contract(world, 73, 503, 5, 300);  // the oldest real U16 player is signed

  GameRng rng{8};
  youth_intake(game, rng);

  ASSERT_NE(find_by_id(game.players, 120), nullptr);
  EXPECT_EQ(find_by_id(game.players, 120)->team, 1U);
  ASSERT_NE(find_by_id(game.players, 503), nullptr);
  EXPECT_EQ(game.contracts.size(), 2U);
  // The 28 listed and four prospects make 32. Dropping the stale entry leaves 31, and three
  // releases bring it to 28: 503 is passed over, so 506, 509 and 512 go.
  const std::vector<std::uint64_t> list = squad();
  EXPECT_EQ(list.size(), 28U);
  EXPECT_EQ(std::ranges::count(list, 120U), 0);
  EXPECT_EQ(std::ranges::count(list, 503U), 1);
  for (const std::uint64_t released : {506, 509, 512}) {
    EXPECT_EQ(find_by_id(game.players, released), nullptr) << released;
  }
  // The next player of 16 in the list stays, which shows that the contracted player's place was
  // filled by one release and no more.
  EXPECT_NE(find_by_id(game.players, 515), nullptr);
  EXPECT_TRUE(std::ranges::find(find_by_id(game.teams, 1)->players, 120U) != find_by_id(game.teams, 1)->players.end());
}

// An academy filled with players under contract lets the new prospects go
// as soon as they come: the inbox counts only those who stay and names the
// brightest of them, or says that none joins and why, counting only the
// players under contract, since those without one left with the prospects.
TEST_F(YouthIntake, TheMessageCountsAndNamesOnlyTheProspectsWhoStay) {
  set_club(20, 2);  // four prospects
  struct Case {
    std::uint64_t under_contract;
    std::uint64_t without_contract;
    std::size_t staying;
    std::string_view none_stays;
  };
  // With 26 under contract, two of the four prospects fit below 28. With 30 under contract and
  // five without, those five and all four prospects leave, so the message must say 30, not 35.
  const Case cases[] = {
      {26, 0, 2, ""},
      {27, 0, 1, ""},
      {28, 0, 0,
          "No new prospect joins the academy this summer: the academy already holds 28 players under contract, and "
          "the intake fills it only up to 28."},
      {29, 0, 0,
          "No new prospect joins the academy this summer: the academy already holds 29 players under contract, and "
          "the intake fills it only up to 28."},
      {30, 5, 0,
          "No new prospect joins the academy this summer: the academy already holds 30 players under contract, and "
          "the intake fills it only up to 28."},
      {42, 0, 0,
          "No new prospect joins the academy this summer: the academy already holds 42 players under contract, and "
          "the intake fills it only up to 28."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.under_contract << " under contract, " << c.without_contract << " without");
    resize_squad(c.under_contract + c.without_contract);
    // resize_squad reuses the ids from 501 on, so contracts left from the case before would bind
    // players meant to have none.
    game.contracts.clear();
    for (std::uint64_t n = 1; n <= c.under_contract; ++n) testing::give_contract(world, 700 + n, 500 + n, 5, 300);
    GameState copy = game;
    GameRng rng{8};
    youth_intake(copy, rng);

    std::vector<const Player*> staying;
    for (const std::uint64_t id : find_by_id(copy.teams, u16)->players) {
      if (id >= 5000) staying.push_back(find_by_id(copy.players, id));
    }
    ASSERT_EQ(staying.size(), c.staying);
    // Counting over all the game's players, not just the team's list, shows that prospects who
    // don't stay are deleted and not merely unlisted.
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count_if(copy.players, [](const Player& p) { return p.id >= 5000; })),
        c.staying);
    ASSERT_EQ(copy.inbox.size(), 1U);
    EXPECT_EQ(copy.inbox[0].title, "Academy youth intake");
    if (c.staying == 0) {
      EXPECT_EQ(copy.inbox[0].body, c.none_stays);
      // With nobody staying there is no brightest to look for: max_element would return the end,
      // which must not be dereferenced.
      continue;
    }
    // max_element returns the first of equal ratings, the same tie rule as in the naming test
    // above.
    const Player& brightest =
        **std::ranges::max_element(staying, {}, [](const Player* p) { return overall_rating(*p); });
    const std::string name = brightest.first_name + " " + brightest.last_name;
    EXPECT_EQ(copy.inbox[0].body,
        c.staying == 1 ? "1 new prospect joins the academy this summer: " + name + "."
                       : std::to_string(c.staying) + " new prospects join the academy this summer. The brightest looks "
                                                     "to be " + name + ".");
  }
}

TEST_F(YouthIntake, NeedsTheU16Team) {
  // With the id moved from 5 to 77, the intake must leave the game equal to its earlier copy,
  // inbox included, and the generator at its seed, so not even one draw is spent.
  game.player_team_u16 = 77;
  const GameState before = game;
  GameRng rng{8};
  youth_intake(game, rng);
  EXPECT_EQ(game, before);
  EXPECT_EQ(rng.state, 8U);
}

}  // namespace
}  // namespace veldmark
