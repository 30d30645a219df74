/*
 * Tests the turn from one season to the next. gateway_complete weighs the U16 side's points
 * against a target of 18 and opens the founder draft, restarts the season or ends the save.
 * season_complete hands over to it during the gateway, and otherwise reviews the senior table and
 * runs the yearly steps. Where chance is involved, a test repeats the expected calls on a copy of
 * the state with an equally seeded generator, so the order of those calls matters. The last test
 * drives the turnover through advance_calendar.
 */
#include "rules/season_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rules/advance.h"
#include "rules/advance_matchday.h"
#include "rules/contracts_expiry.h"
#include "rules/season_world.h"
#include "rules/transfers_rival_offers.h"
#include "rules/world_generation.h"
#include "rules/youth_intake.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

using Ids = std::vector<std::uint64_t>;
using testing::played_fixtures;

// The gateway after the U16 side's games: U16 fixtures 60 and 61 and U14
// fixture 70 played, the U16 row holding `points`.
testing::WorldBuilder finished_gateway(std::uint32_t points, Difficulty difficulty) {
  testing::WorldBuilder world = testing::gateway_world();
  world.game.difficulty = difficulty;
  // The verdict settles the first objective alone; the second is there to show that it stays open.
  world.game.objectives = {{"Survive the Youth Gateway", "", false}, {"Develop your players", "", false}};
  world.fixture(60, testing::gateway, 7, 1, 3).result = MatchResult{.home_goals = 1};
  world.fixture(61, testing::gateway, 14, 3, 1).result = MatchResult{.home_goals = 1};
  world.fixture(70, testing::u14_league, 7, 2, 4).result = MatchResult{.home_goals = 1};
  // The columns run team, played, won, drawn, lost, goals for, goals against, points. Five wins
  // and three draws are worth 18, but the row keeps them whatever points holds, so the tests steer
  // the verdict through the points column alone.
  world.game.standings[0].rows = {{1, 12, 5, 3, 4, 20, 15, points}, {3, 12, 4, 3, 5, 15, 20, 15}};
  world.game.standings[1].rows = {{2, 1, 1, 0, 0, 1, 0, 3}, {4, 1, 0, 0, 1, 0, 1, 0}};
  world.game.day = 84;
  return world;
}

// The target itself is enough: 18 passes just as 19 and 36 do, even on Hard. Passing sets the
// draft flag but leaves the phase at YouthGateway.
TEST(GatewayComplete, PassesAtTheTarget) {
  for (const std::uint32_t points : {18u, 19u, 36u}) {
    testing::WorldBuilder world = finished_gateway(points, Difficulty::Hard);
    GameRng rng{1};
    const std::string message = gateway_complete(world.game, rng, "");
    const std::string p = std::to_string(points);
    EXPECT_EQ(message, "Gateway PASSED with " + p + "/18 points. The Founder Draft is unlocked.");
    EXPECT_TRUE(world.game.founder_draft_available);
    EXPECT_EQ(world.game.phase, Phase::YouthGateway);
    EXPECT_TRUE(world.game.objectives[0].done);
    EXPECT_FALSE(world.game.objectives[1].done);
    ASSERT_FALSE(world.game.inbox.empty());
    EXPECT_EQ(world.game.inbox[0].kind, "gateway");
    EXPECT_EQ(world.game.inbox[0].title, "National recognition earned!");
    EXPECT_EQ(world.game.inbox[0].body, "Your U16 side took " + p +
                                            " points from 12 games (target 18). The country has noticed — a place in "
                                            "the primary division and a Founder Draft await.");
    // An unmoved generator shows that a pass draws nothing.
    EXPECT_EQ(rng.state, 1u);
  }
}

// A message passed in comes first, then one space and the verdict. With an empty message, as in
// the other tests, the verdict must start without a space.
TEST(GatewayComplete, PutsTheVerdictAfterTheMessage) {
  testing::WorldBuilder world = finished_gateway(20, Difficulty::Easy);
  GameRng rng{1};
  EXPECT_EQ(gateway_complete(world.game, rng, "Harbour FC beat Club 3 1-0 away."),
            "Harbour FC beat Club 3 1-0 away. Gateway PASSED with 20/18 points. The Founder Draft is unlocked.");
}

// At 17 points, one short, the difficulty picks the outcome. Easy and Medium stay in the gateway
// and move on to season index 1, while Hard sets Phase::Failed and stays at index 0.
TEST(GatewayComplete, AMissDependsOnTheDifficulty) {
  struct Case {
    Difficulty difficulty;
    const char* message;
    const char* title;
    const char* body;
    Phase phase;
  };
  const Case cases[] = {
      {Difficulty::Easy, "Gateway missed (17/18). A stronger intake arrives — retry the season.",
          "A fresh intake arrives",
          "17/18 points fell short, but a stronger new youth intake joins the club. Go again.",
          Phase::YouthGateway},
      {Difficulty::Medium, "Gateway missed (17/18). Staff insight improves; retry the season.", "Lessons learned",
          "17/18 points short. Your staff deliver sharper reports so you can improve — the season resets.",
          Phase::YouthGateway},
      {Difficulty::Hard, "Gateway FAILED (17/18). On Hard, the save ends.", "The dream ends here",
          "Only 17 of 18 points. On Hard, the founding project fails. You must start over.", Phase::Failed},
  };
  for (const Case& c : cases) {
    testing::WorldBuilder world = finished_gateway(17, c.difficulty);
    GameRng rng{2};
    EXPECT_EQ(gateway_complete(world.game, rng, ""), c.message);
    EXPECT_EQ(world.game.phase, c.phase);
    EXPECT_FALSE(world.game.founder_draft_available);
    EXPECT_FALSE(world.game.objectives[0].done);
    ASSERT_FALSE(world.game.inbox.empty());
    EXPECT_EQ(world.game.inbox[0].kind, "gateway");
    EXPECT_EQ(world.game.inbox[0].title, c.title);
    EXPECT_EQ(world.game.inbox[0].body, c.body);
    // Only the retries start the season again.
    EXPECT_EQ(world.game.season_index, c.phase == Phase::Failed ? 0u : 1u);
  }
}

// Thirty points would pass, but each change cuts the path from the competition to its table to the
// user's row. The points then count as 0, and on Hard that ends the save.
TEST(GatewayComplete, MissingRecordsCountNoPoints) {
  const std::function<void(GameState&)> breaks[] = {
      [](GameState& g) { g.gateway_competition.reset(); },
      [](GameState& g) { g.standings.erase(g.standings.begin()); },
      [](GameState& g) { g.player_team_u16 = 4242; },
  };
  for (const auto& apply : breaks) {
    testing::WorldBuilder world = finished_gateway(30, Difficulty::Hard);
    apply(world.game);
    GameRng rng{2};
    EXPECT_EQ(gateway_complete(world.game, rng, ""), "Gateway FAILED (0/18). On Hard, the save ends.");
  }
}

// Five points on Hard would end the save, so an unchanged state shows that no verdict was given.
// Once the draft is open, a second call must not judge the gateway again. The message comes back
// as it was, outer spaces included.
TEST(GatewayComplete, OutsideTheGatewayOrOnceTheDraftIsOpenChangesNothing) {
  for (const bool senior : {true, false}) {
    testing::WorldBuilder world = finished_gateway(5, Difficulty::Hard);
    if (senior) {
      world.game.phase = Phase::Senior;
    } else {
      world.game.founder_draft_available = true;
    }
    const GameState before = world.game;
    GameRng rng{2};
    EXPECT_EQ(gateway_complete(world.game, rng, " as it was "), " as it was ");
    EXPECT_EQ(world.game, before);
  }
}

// Missing on easy with 15 points brings a new, stronger U16 squad and a
// fresh gateway season; the U14 league is left alone.
TEST(YouthArrivals, ARetryReplacesTheU16SquadAndRestartsTheGateway) {
  testing::WorldBuilder world = finished_gateway(15, Difficulty::Easy);
  // Set before the copy below is taken, so that both runs hand out the same new ids and the squads
  // can be matched by id.
  world.game.ids.next = 5000;
  // A youngster signed with a contract leaves with it, and his wage leaves the bill.
  world.game.contracts.push_back({900, 105, testing::user_club, 0, 3, 1200, ContractStatus::Active});
  // Player 205 is outside the replaced squad and serves as the control: his contract and his 800
  // in wages must survive.
  world.game.contracts.push_back({901, 205, testing::user_club, 0, 3, 800, ContractStatus::Active});
  find_by_id(world.game.clubs, testing::user_club)->finance.weekly_wages = 2000;
  // The lineup names players who are about to go, so it has to be emptied along with the squad.
  world.game.teams[0].tactics.lineup = {101, 102};
  world.player(201).season_minutes = 270;

  GameState expected = world.game;
  GameRng expected_rng{9};
  // The whole squad is generated first and the names are drawn in a second pass. Naming each
  // player as he is generated would use the generator in another order and give different players.
  std::vector<Player> squad = *generate_squad(expected, expected_rng, expected.country.id, expected.country.profile,
                                              youth_squad_counts, 15, 16, 60, true);
  for (Player& player : squad) {
    PersonName name = person_name(expected_rng, expected.country.adjective);
    player.first_name = name.first_name;
    player.last_name = name.last_name;
  }

  GameRng rng{9};
  EXPECT_EQ(gateway_complete(world.game, rng, ""),
            "Gateway missed (15/18). A stronger intake arrives — retry the season.");
  EXPECT_EQ(rng.state, expected_rng.state);
  EXPECT_EQ(world.game.inbox[0].body,
            "15/18 points fell short, but a stronger new youth intake joins the club. Go again.");
  EXPECT_EQ(world.game.season_index, 1u);

  const Team& u16 = world.game.teams[0];
  ASSERT_EQ(u16.players.size(), 22u);
  EXPECT_TRUE(u16.tactics.lineup.empty());
  for (std::size_t i = 0; i < squad.size(); ++i) {
    EXPECT_EQ(u16.players[i], squad[i].id);
    const Player& player = world.player(squad[i].id);
    EXPECT_EQ(player.first_name, squad[i].first_name);
    EXPECT_EQ(player.attributes, squad[i].attributes);
    EXPECT_GE(player.age, 15);
    EXPECT_LE(player.age, 16);
    EXPECT_EQ(player.club, std::optional<std::uint64_t>{testing::user_club});
    EXPECT_EQ(player.team, std::optional<std::uint64_t>{1});
  }
  // The old squad's records are deleted, not merely taken off the team list.
  for (std::uint64_t old = 101; old <= 111; ++old) EXPECT_EQ(find_by_id(world.game.players, old), nullptr) << old;

  ASSERT_EQ(world.game.contracts.size(), 1u);
  EXPECT_EQ(world.game.contracts[0].player, 205u);
  // The bill of 2000 less the leaving player's 1200.
  EXPECT_EQ(find_by_id(world.game.clubs, testing::user_club)->finance.weekly_wages, 800);

  // Gateway fixtures 60 and 61 lose their results, while U14 fixture 70 keeps its own.
  EXPECT_EQ(played_fixtures(world.game), Ids{70});
  // Each row is wiped down to its team id where it stands, so the table keeps its rows and their
  // order.
  for (const TableRow& row : world.game.standings[0].rows) EXPECT_EQ(row, TableRow{.team = row.team});
  EXPECT_EQ(world.game.standings[0].rows[0].team, 1u);
  EXPECT_EQ(world.game.standings[1].rows[0].points, 3u);
  // Minutes start again for this player too, although he isn't part of the new squad.
  EXPECT_EQ(world.player(201).season_minutes, 0u);
}

TEST(YouthArrivals, WithoutIdsLeftNothingChanges) {
  testing::WorldBuilder world = finished_gateway(10, Difficulty::Medium);
  // At most six ids remain, too few for a squad of 22. The call has to fail without leaving a
  // half-built squad or removing the old one.
  world.game.ids.next = std::numeric_limits<std::uint64_t>::max() - 5;
  const GameState before = world.game;
  GameRng rng{9};
  EXPECT_FALSE(youth_arrivals(world.game, rng, false).has_value());
  EXPECT_EQ(world.game, before);
}

// These states have no season to turn over, so the call returns a sentence and changes nothing.
// The phase outweighs the other flags: the failed save still has a division and the senior club an
// open draft, and neither alters the answer.
TEST(SeasonComplete, OutsideASeniorSeasonOnlyAnswers) {
  struct Case {
    const char* name;
    Phase phase;
    bool draft_open, division;
    const char* message;
  };
  const Case cases[] = {
      {"draft waiting", Phase::YouthGateway, true, false,
          "The Youth Gateway is complete. The Founder Draft awaits — build your senior squad."},
      {"failed", Phase::Failed, false, true, "The club project has ended."},
      {"senior without a division", Phase::Senior, true, false, "Season complete."},
  };
  for (const Case& c : cases) {
    testing::WorldBuilder world = testing::senior_world();
    world.game.phase = c.phase;
    world.game.founder_draft_available = c.draft_open;
    world.game.founder_draft_done = false;
    if (!c.division) world.game.primary_division.reset();
    const GameState before = world.game;
    GameRng rng{4};
    EXPECT_EQ(season_complete(world.game, rng), c.message) << c.name;
    EXPECT_EQ(world.game, before) << c.name;
  }
  // In the gateway without the draft, the gateway decides.
  testing::WorldBuilder world = finished_gateway(18, Difficulty::Medium);
  GameRng rng{4};
  EXPECT_EQ(season_complete(world.game, rng), "Gateway PASSED with 18/18 points. The Founder Draft is unlocked.");
}

// Sixteen senior teams; the user's team 1 finishes at `position`, team 2 on top.
testing::WorldBuilder final_table(std::int64_t position, CountrySize size = CountrySize::Medium) {
  testing::WorldBuilder world = testing::senior_world(16);
  world.game.country.profile.size = size;
  std::vector<TableRow>& rows = world.game.standings[0].rows;
  // Team 2 leads with 298 and each later team has two points fewer. The user's total is odd, so it
  // falls between two others without a tie: position 5 gives 291, below team 5's 292 and above
  // team 6's 290.
  for (std::size_t i = 1; i < rows.size(); ++i) rows[i].points = static_cast<std::uint32_t>(300 - 2 * i);
  // The user's row stays first in the list whatever the position, so the place has to come from
  // the points and not from the row order.
  rows[0].points = static_cast<std::uint32_t>(301 - 2 * position);
  return world;
}

// With 16 teams the relegation places start at 14. A total of 20 moves them down, so place 16,
// relegated in the Medium case, gets the ordinary review in the Huge one.
TEST(SeasonComplete, ReviewsTheFinalPlace) {
  struct Case {
    std::int64_t position;
    CountrySize size;
    const char* review;
  };
  const char* relegation = "A tough season — your club is in the relegation places. Rebuild and climb back.";
  const Case cases[] = {
      {1, CountrySize::Medium, "Champions! Harbour FC win the primary division."},
      {2, CountrySize::Medium, "Season complete — finished 2 of 16. Club 2 took the title."},
      {13, CountrySize::Medium, "Season complete — finished 13 of 16. Club 2 took the title."},
      {14, CountrySize::Medium, relegation},
      {16, CountrySize::Medium, relegation},
      // More rows than the league size: the rows count.
      {13, CountrySize::Small, "Season complete — finished 13 of 16. Club 2 took the title."},
      // Fewer rows than the league size: the league size counts.
      {16, CountrySize::Huge, "Season complete — finished 16 of 20. Club 2 took the title."},
  };
  for (const Case& c : cases) {
    testing::WorldBuilder world = final_table(c.position, c.size);
    GameRng rng{6};
    // The returned message adds a sentence about the new season; the inbox entry holds the review
    // alone.
    EXPECT_EQ(season_complete(world.game, rng), std::string(c.review) + " A new season begins.") << c.position;
    EXPECT_EQ(world.game.inbox[0].kind, "season");
    // Titles count seasons from 1, so season index 0 is reviewed as Season 1.
    EXPECT_EQ(world.game.inbox[0].title, "Season 1 review");
    EXPECT_EQ(world.game.inbox[0].body, c.review);
  }
}

// Place 0 stands for a team that isn't in the table. It counts neither as champion nor as
// relegated, and the total stays at 16 through the league size although 15 rows are left.
TEST(SeasonComplete, AUserTeamWithoutARowFinishesZeroth) {
  testing::WorldBuilder world = final_table(3);
  world.game.standings[0].rows.erase(world.game.standings[0].rows.begin());
  GameRng rng{6};
  EXPECT_EQ(season_complete(world.game, rng),
            "Season complete — finished 0 of 16. Club 2 took the title. A new season begins.");

  // Without any table the season still turns over.
  world.game.standings.clear();
  // With no table there is no leader to name, which leaves a gap before "took the title".
  EXPECT_EQ(season_complete(world.game, rng),
            "Season complete — finished 0 of 16.  took the title. A new season begins.");
  EXPECT_EQ(world.game.season_index, 2u);
}

// A season end with something for every step: ageing players, contracts
// that expire or enter their last year, a U16 side for the intake, and good
// players that rivals may bid for.
TEST(SeasonComplete, RunsItsStepsInOrder) {
  testing::WorldBuilder world = final_table(5);
  testing::add_club_team(world, 20, testing::user_club, TeamLevel::U16);
  world.game.player_team_u16 = 20;
  world.game.ids.next = 7000;
  // Ages stop at 40: this player reaches the cap and the next one is already there.
  world.player(101).age = 39;
  world.player(102).age = 40;
  world.player(103).season_minutes = 900;
  for (std::uint64_t id = 104; id <= 111; ++id) {
    world.player(id).current_ability = 95;
    world.player(id).attributes = testing::attributes_of(95);
  }
  // The three contracts end with season index 0, 1 and 2, so one runs out now, one enters its last
  // year and one runs on. Their wages add up to the 18000 set below.
  world.game.contracts.push_back({950, 104, testing::user_club, 0, 0, 5000, ContractStatus::Active});
  world.game.contracts.push_back({951, 105, testing::user_club, 0, 1, 6000, ContractStatus::Active});
  world.game.contracts.push_back({952, 106, testing::user_club, 0, 2, 7000, ContractStatus::Active});
  find_by_id(world.game.clubs, testing::user_club)->finance.weekly_wages = 18000;
  world.fixture(50, testing::division, 14, 1, 2).result = MatchResult{.home_goals = 2};
  // A default MatchResult still counts as played, because what matters is whether a result is
  // present.
  world.fixture(51, testing::division, 14, 3, 4).result = MatchResult{};
  world.fixture(52, 777, 14, 5, 6).result = MatchResult{};  // another competition keeps its result
  world.game.day = 280;

  GameState expected = world.game;
  GameRng expected_rng{12};
  // The index moves on first, so the steps below run with the new season as the current one, while
  // the review still names the season just played.
  expected.season_index = 1;
  push_inbox(expected, "season", "Season 1 review", "Season complete — finished 5 of 16. Club 2 took the title.");
  for (Player& player : expected.players) {
    // age + 1 is computed as an int, so the cap applies before the value is cast back to one byte.
    player.age = static_cast<std::uint8_t>(std::min(player.age + 1, 40));
    player.season_minutes = 0;
  }
  // From here on the order decides the outcome. Development, intake and rival offers draw from one
  // generator, and each step works on the state the one before it left. Swapping two that draw
  // shifts the numbers both receive, and the comparison below no longer holds.
  development_pass(expected, expected_rng);
  contract_expiry_notice(expected);
  youth_intake(expected, expected_rng);
  generate_rival_offers(expected, expected_rng);
  // Indexes 0 and 1 rely on fixtures 50 and 51 being the first in the world's list.
  expected.fixtures[0].result.reset();
  expected.fixtures[1].result.reset();
  for (TableRow& row : expected.standings[0].rows) row = TableRow{.team = row.team};

  GameRng rng{12};
  season_complete(world.game, rng);
  // Comparing the generator as well catches a draw that leaves no trace in the state.
  EXPECT_EQ(rng.state, expected_rng.state);
  EXPECT_EQ(world.game, expected);

  // What the steps did, seen from outside.
  EXPECT_EQ(world.player(101).age, 40);
  EXPECT_EQ(world.player(102).age, 40);
  EXPECT_EQ(world.player(103).season_minutes, 0u);
  EXPECT_EQ(find_by_id(world.game.players, 104), nullptr);  // his contract ended with season 0
  EXPECT_EQ(played_fixtures(world.game), Ids{52});
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(world.game.standings[0].rows[i].team, i + 1);  // order kept
  // The turnover doesn't rewind the day; the next test shows it going back once the first match is
  // played.
  EXPECT_EQ(world.game.day, 280u);
  EXPECT_GT(world.game.teams.back().players.size(), 11u);  // the intake joined the U16 side
}

// A knock late in one season must not keep the player out of the next one.
TEST(SeasonComplete, InjuriesKeepTheirLengthIntoTheNextSeason) {
  testing::WorldBuilder world = testing::senior_world(4);
  world.fixture(50, testing::division, 14, 1, 2).result = MatchResult{};
  world.fixture(51, testing::division, 14, 3, 4).result = MatchResult{};
  world.fixture(52, testing::division, 21, 4, 1).result = MatchResult{};
  world.fixture(53, testing::division, 21, 2, 3).result = MatchResult{};
  // The fixtures above have their results and day 21 is the last match day, so the next advance in
  // Play mode turns the season over.
  world.game.day = 21;
  // The new season's first match is on day 14, seven days back. Six days left must then read as
  // 20; a stored 27 would add a week to the injury.
  world.player(105).injured_until_day = 27;  // six days to go
  // Day 18 lies behind day 21 but ahead of day 14. Left as it is, it would make a fit player
  // injured again.
  world.player(106).injured_until_day = 18;  // healed during the season

  GameRng rng{21};
  EXPECT_TRUE(advance_calendar(world.game, rng, AdvanceMode::Play).message.ends_with(" A new season begins."));
  EXPECT_EQ(world.game.day, 21u);
  // The day still reads 21, yet the first match of the new season already counts as today's, so
  // Day mode refuses to step past it.
  EXPECT_EQ(advance_calendar(world.game, rng, AdvanceMode::Day).message, "You have a match today — play it.");

  // The day goes back to 14 with this match, and by the time it is over the injury dates have
  // moved too.
  const AdvanceResult first = advance_calendar(world.game, rng, AdvanceMode::Play);
  EXPECT_EQ(first.played_match_id, std::optional<std::uint64_t>{50});
  EXPECT_EQ(world.game.day, 14u);
  EXPECT_EQ(world.player(105).injured_until_day, 20u);
  EXPECT_LE(world.player(106).injured_until_day, 14u);
  // So 106 started the first match of the season and 105 did not.
  EXPECT_EQ(world.player(106).season_minutes, 90u);
  EXPECT_EQ(world.player(105).season_minutes, 0u);
}

}  // namespace
}  // namespace veldmark
