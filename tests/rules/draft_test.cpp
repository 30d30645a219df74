/*
 * Checks the Founder Draft, which turns a youth club into a senior one. draft_pool fills the
 * game's pool once with new candidates and the best of the U16 side; draft_auto_pick chooses a
 * squad from it; draft_commit signs the chosen players, drops the other new candidates, and sets
 * up the club and its primary division. The pool, the founder budget and the available and done
 * flags live in GameState, which these steps share. Failed steps must leave the game equal to a
 * copy taken before, and seeded generators make runs repeatable.
 */
#include "rules/draft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "rules/difficulty_settings.h"
#include "rules/new_game.h"
#include "rules/season_world.h"
#include "rules/squad_plan.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"
#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

using Ids = std::vector<std::uint64_t>;

bool contains(const Ids& ids, std::uint64_t id) { return std::ranges::find(ids, id) != ids.end(); }

// A new game whose U16 side has just passed the gateway.
GameState draft_open_game(const std::string& country, Difficulty difficulty = Difficulty::Medium) {
  GameState game = generate_new_game({.club_name = "Harbour Rovers", .country = country, .difficulty = difficulty,
                                      .seed = 20250101});
  game.founder_draft_available = true;
  return game;
}

TEST(ProjectedFinish, ScalesTheDifficultysPlacesToTheLeague) {
  struct Case {
    std::uint32_t clubs;
    std::pair<std::uint32_t, std::uint32_t> easy, medium, hard;
  };
  // In each row the last place of one difficulty is the first of the next: with 20 clubs easy ends
  // at 6, where medium starts.
  const Case cases[] = {
      {12, {2, 3}, {3, 5}, {5, 8}},
      {16, {3, 4}, {4, 7}, {7, 11}},
      {18, {3, 5}, {5, 8}, {8, 12}},
      {20, {3, 6}, {6, 9}, {9, 13}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(projected_finish(c.clubs, Difficulty::Easy), c.easy) << c.clubs;
    EXPECT_EQ(projected_finish(c.clubs, Difficulty::Medium), c.medium) << c.clubs;
    EXPECT_EQ(projected_finish(c.clubs, Difficulty::Hard), c.hard) << c.clubs;
  }
  for (std::uint32_t clubs = 1; clubs <= 60; ++clubs) {
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
      const auto [low, high] = projected_finish(clubs, d);
      EXPECT_GE(low, 1u) << clubs;
      EXPECT_GE(high, low) << clubs;
      // In a tiny league the low place may lie beyond the number of clubs; high must then equal
      // low.
      EXPECT_LE(high, std::max(clubs, low)) << clubs;
    }
  }
}

TEST(DraftMoney, WagesAndBudgets) {
  // 200 up to overall 50, then 12 more for the square of each point above it, held at 30000. For
  // 70 that is 200 + 12 × 400 = 5000; for 100 it would be 30200, so the limit applies.
  const std::pair<std::uint8_t, std::uint32_t> wages[] = {
      {0, 200}, {50, 200}, {51, 212}, {70, 5000}, {99, 29'012}, {100, 30'000}, {255, 30'000}};
  for (const auto& [overall, wage] : wages) EXPECT_EQ(draft_wage(overall), wage) << int{overall};
  EXPECT_EQ(founder_budget_for(Difficulty::Easy), 2'600'000);
  EXPECT_EQ(founder_budget_for(Difficulty::Medium), 2'000'000);
  EXPECT_EQ(founder_budget_for(Difficulty::Hard), 1'600'000);
}

TEST(DraftPool, ThirtySixCandidatesAndTheThreeBestOfTheU16Side) {
  GameState game = draft_open_game("Iberia", Difficulty::Hard);
  const std::size_t players_before = game.players.size();
  const std::uint64_t first_id = game.ids.next;

  // The first candidate, drawn by hand: quality, ages, the player, his name.
  GameState by_hand = game;
  // Same seed as the real call below, so drawing in the same order must give the same player. A
  // draw added ahead of him inside draft_pool would show up here.
  GameRng hand_rng{44};
  // 48 plus 0 to 22 gives 48 to 70, so the limit of 88 does not come into play here.
  const auto quality = static_cast<std::uint8_t>(std::min<std::uint64_t>(48 + hand_rng.next() % 23, 88));
  const std::uint64_t age_digit = hand_rng.next() % 10;
  // Digits 0 and 1 give a veteran, 2 a youngster and 3 to 9 an age of 21 to 29: shares of 20, 10
  // and 70 percent.
  const auto [min_age, max_age] = age_digit <= 1   ? std::pair<std::uint8_t, std::uint8_t>{30, 34}
                                  : age_digit == 2 ? std::pair<std::uint8_t, std::uint8_t>{18, 20}
                                                   : std::pair<std::uint8_t, std::uint8_t>{21, 29};
  const Player first = *generate_player(
      by_hand, hand_rng, {game.country.id, game.country.profile, min_age, max_age, Position::Goalkeeper, quality, false});

  GameRng rng{44};
  ASSERT_TRUE(draft_pool(game, rng).has_value());
  EXPECT_EQ(game.founder_budget, 1'600'000);
  // 36 + 3 entries but only 36 new players, since the three graduates are already in the game.
  ASSERT_EQ(game.draft_pool.size(), 39u);
  EXPECT_EQ(game.players.size(), players_before + 36);

  const std::vector<Position> plan = squad_position_plan(senior_squad_counts);
  // The plan has 28 places, so candidates 28 to 35 repeat its first eight positions. Ids run on
  // from the next free one in pool order.
  for (std::size_t i = 0; i < 36; ++i) {
    const Player& candidate = *find_by_id(game.players, game.draft_pool[i]);
    EXPECT_EQ(candidate.id, first_id + i);
    EXPECT_EQ(candidate.position, plan[i % 28]) << i;
    EXPECT_GE(candidate.age, 18) << i;
    EXPECT_LE(candidate.age, 34) << i;
    EXPECT_FALSE(candidate.club.has_value());
    EXPECT_FALSE(candidate.team.has_value());
  }
  const Player& drawn = *find_by_id(game.players, game.draft_pool[0]);
  EXPECT_EQ(drawn.attributes, first.attributes);
  EXPECT_EQ(drawn.current_ability, first.current_ability);
  EXPECT_EQ(drawn.age, first.age);
  EXPECT_NE(drawn.first_name + drawn.last_name, first.first_name + first.last_name);  // renamed in the country's style

  std::vector<std::pair<std::uint64_t, std::uint8_t>> u16;
  for (const std::uint64_t id : find_by_id(game.teams, game.player_team_u16)->players) {
    u16.emplace_back(id, overall_rating(*find_by_id(game.players, id)));
  }
  // Best first; the stable sort leaves equal ratings in squad order, which is the order the pool
  // must use for ties.
  std::ranges::stable_sort(u16, std::ranges::greater{}, &std::pair<std::uint64_t, std::uint8_t>::second);
  EXPECT_EQ(Ids(game.draft_pool.begin() + 36, game.draft_pool.end()), (Ids{u16[0].first, u16[1].first, u16[2].first}));

  // Later requests show the same pool and draw nothing.
  const GameState shown = game;
  const GameRng rng_after = rng;
  ASSERT_TRUE(draft_pool(game, rng).has_value());
  EXPECT_EQ(game, shown);
  EXPECT_EQ(rng.state, rng_after.state);
}

TEST(DraftPool, NothingOnceTheDraftIsMadeOrWithoutIds) {
  GameState game = draft_open_game("Nederland");
  // A draft already made is not an error: the call succeeds and adds nothing.
  game.founder_draft_done = true;
  GameState before = game;
  GameRng rng{1};
  EXPECT_TRUE(draft_pool(game, rng).has_value());
  EXPECT_EQ(game, before);

  game.founder_draft_done = false;
  // Ten ids cannot cover 36 candidates. The call must fail without leaving any behind, or the game
  // would keep half a pool.
  game.ids.next = std::numeric_limits<std::uint64_t>::max() - 10;
  before = game;
  EXPECT_FALSE(draft_pool(game, rng).has_value());
  EXPECT_EQ(game, before);
}

// A hand-made pool: 4 keepers, 10 defenders, 10 midfielders, 7 attackers,
// each of one quality at every position.
class AutoPick : public ::testing::Test {
 protected:
  void add(std::uint64_t id, Position position, std::uint8_t quality) {
    // In both lists, as the pool holds only ids and the pick needs the player's position and
    // quality.
    game.players.push_back(testing::make_player(id, position, quality));
    game.draft_pool.push_back(id);
  }

  void SetUp() override {
    const std::uint8_t keepers[] = {60, 70, 60, 80};
    for (std::uint64_t i = 0; i < 4; ++i) add(1 + i, Position::Goalkeeper, keepers[i]);
    for (std::uint64_t i = 0; i < 10; ++i) {
      // Defenders 11 to 20 rate 50 to 95 in steps of 5 and midfielders 21 to 30 rate 71 to 80, so
      // within these groups a higher id is better.
      add(11 + i, i % 2 ? Position::WideDefender : Position::CentralDefender, static_cast<std::uint8_t>(50 + 5 * i));
      const Position mid[] = {
          Position::DefensiveMidfielder, Position::CentralMidfielder, Position::AttackingMidfielder};
      add(21 + i, mid[i % 3], static_cast<std::uint8_t>(71 + i));
    }
    const std::uint8_t attackers[] = {40, 90, 61, 62, 63, 64, 65};
    for (std::uint64_t i = 0; i < 7; ++i) {
      add(31 + i, i % 2 ? Position::WideAttacker : Position::CentralForward, attackers[i]);
    }
  }

  GameState game;
};

TEST_F(AutoPick, FillsTheQuotasThenTakesTheBestOfTheRest) {
  // Quotas of 3, 8, 8 and 5 make 24; the four best of those left over, whatever their position,
  // complete 28. Keepers 1 and 3 both rate 60 and 1 stands earlier in the pool, so 3 has to wait
  // for the last places.
  EXPECT_EQ(draft_auto_pick(game), (Ids{4, 2, 1,                       // keepers, 60s in pool order
                                        20, 19, 18, 17, 16, 15, 14, 13,  // defenders
                                        30, 29, 28, 27, 26, 25, 24, 23,  // midfielders
                                        32, 37, 36, 35, 34,              // attackers
                                        22, 21, 33, 3}));                // the rest: 72, 71, 61, 60
}

TEST_F(AutoPick, SmallGroupsGiveWhatTheyHave) {
  // Leaves keepers 1 and 2. The missing third is not made up from elsewhere: the last part stays
  // at four players, so the squad has 27. Player 12 with 55 gets the fourth place ahead of 11 and
  // 31 with 50 and 40.
  std::erase_if(game.draft_pool, [](std::uint64_t id) { return id >= 3 && id <= 4; });
  game.draft_pool.insert(game.draft_pool.begin(), 4242);  // no such player
  const Ids pick = draft_auto_pick(game);
  ASSERT_EQ(pick.size(), 27u);  // 2 + 8 + 8 + 5, and 4 of the 6 left
  EXPECT_EQ(Ids(pick.begin(), pick.begin() + 3), (Ids{2, 1, 20}));
  EXPECT_EQ(Ids(pick.end() - 4, pick.end()), (Ids{22, 21, 33, 12}));
  EXPECT_FALSE(contains(pick, 4242));
  game.draft_pool.clear();
  EXPECT_TRUE(draft_auto_pick(game).empty());
}

TEST(DraftCommit, RefusesBeforeTheGatewayAndAfterTheDraft) {
  GameState game = draft_open_game("Nederland");
  game.founder_draft_available = false;
  GameState before = game;
  GameRng rng{1};
  EXPECT_EQ(draft_commit(game, {}, true, rng).error(), "The Founder Draft is not available yet.");
  EXPECT_EQ(game, before);

  game.founder_draft_available = true;
  ASSERT_TRUE(draft_commit(game, {}, true, rng).has_value());
  // A successful commit leaves the available flag set, so it is the done flag that stops the
  // second call.
  before = game;
  EXPECT_EQ(draft_commit(game, {}, true, rng).error(), "The Founder Draft has already been taken.");
  EXPECT_EQ(game, before);
}

TEST(DraftCommit, FoundsTheSeniorClubAndTheIberianPrimaryDivision) {
  GameState game = draft_open_game("Iberia");
  // A copy, because the commit changes the club and adds rivals to the same list.
  const Club club_before = *find_by_id(game.clubs, game.player_club);
  std::vector<Facility> facilities_before = game.facilities;
  const Ids u16 = find_by_id(game.teams, game.player_team_u16)->players;
  GameRng rng{5};
  // No draft_pool call comes first: the commit fills an empty pool itself.
  ASSERT_TRUE(draft_commit(game, {}, true, rng).has_value());

  // The squad: 28 players under three-season contracts.
  ASSERT_TRUE(game.player_team_senior.has_value());
  const Team& senior = *find_by_id(game.teams, *game.player_team_senior);
  ASSERT_EQ(senior.players.size(), 28u);
  EXPECT_EQ(senior.level, TeamLevel::Senior);
  EXPECT_EQ(senior.tactics.formation, "4-3-3");
  // The pool list survives the commit, and removing players who were not picked cannot change who
  // is best, so the same pick comes out again.
  EXPECT_EQ(senior.players, draft_auto_pick(game));
  std::int64_t wage_bill = 0;
  for (const std::uint64_t id : senior.players) {
    const Player& player = *find_by_id(game.players, id);
    EXPECT_EQ(player.club, std::optional{game.player_club});
    EXPECT_EQ(player.team, std::optional{senior.id});
    EXPECT_EQ(player.season_minutes, 0u);
    const Contract& contract = *find_by_id(game.contracts, *player.contract);
    EXPECT_EQ(contract.player, id);
    // Both ends count: this season, the next and the one after.
    EXPECT_EQ(contract.end_season, game.season_index + 2);
    EXPECT_EQ(contract.status, ContractStatus::Active);
    EXPECT_EQ(contract.wage, draft_wage(overall_rating(player)));
    wage_bill += contract.wage;
  }
  // Unchosen candidates left the game; unchosen graduates stay in the U16 side.
  for (const std::uint64_t id : game.draft_pool) {
    const bool stays = contains(senior.players, id) || contains(u16, id);
    EXPECT_EQ(find_by_id(game.players, id) != nullptr, stays) << id;
  }
  // A signed graduate stays on the U16 list as well as the senior one.
  EXPECT_EQ(find_by_id(game.teams, game.player_team_u16)->players, u16);

  // The club.
  const Club& club = *find_by_id(game.clubs, game.player_club);
  EXPECT_EQ(club.identity, ClubIdentity::FounderProject);
  EXPECT_EQ(club.reputation, 45);
  EXPECT_EQ(club.finance.balance, club_before.finance.balance + 2'000'000);
  EXPECT_EQ(club.finance.weekly_wages, wage_bill);
  // Six weeks of wages are held back from the investment, but at least a quarter of it, 500000,
  // stays for transfers.
  EXPECT_EQ(club.finance.transfer_budget, std::max<std::int64_t>(2'000'000 - 6 * wage_bill, 500'000));
  EXPECT_EQ(club.finance.ledger.back(), (LedgerEntry{0, 2'000'000, "Founder investment (national recognition)"}));
  EXPECT_EQ(club.teams.back(), senior.id);
  const Stadium& ground = *find_by_id(game.stadiums, *club.stadium);
  EXPECT_EQ(ground.name, "Iberian Arena");
  EXPECT_EQ(ground.capacity, 3000u);
  EXPECT_EQ(ground.quality, 55);
  for (std::size_t i = 0; i < facilities_before.size(); ++i) {
    EXPECT_EQ(game.facilities[i].level, std::min(facilities_before[i].level + 1, 5));
  }

  // The division: 20 clubs, 38 rounds a week apart from day 14, 380 fixtures.
  ASSERT_TRUE(game.primary_division.has_value());
  const Competition& division = *find_by_id(game.competitions, *game.primary_division);
  EXPECT_EQ(division.name, "Iberian Primary Division");
  EXPECT_EQ(division.kind, CompetitionKind::PrimaryDivision);
  EXPECT_EQ(division.reputation, 60);
  ASSERT_EQ(division.participants.size(), 20u);
  EXPECT_EQ(division.participants[0], game.player_club);
  for (std::size_t k = 1; k < 20; ++k) {
    const Club& rival = *find_by_id(game.clubs, division.participants[k]);
    EXPECT_EQ(rival.primary_color, "#8899aa");
    EXPECT_EQ(rival.secondary_color, "#ffffff");
    EXPECT_EQ(rival.identity, ClubIdentity::LocalTradition);
    EXPECT_EQ(rival.reputation, 40 + k - 1);
    ASSERT_EQ(rival.teams.size(), 1u);
    const Team& team = *find_by_id(game.teams, rival.teams[0]);
    EXPECT_EQ(team.players.size(), 28u);
    for (const std::uint64_t id : team.players) {
      const Player& player = *find_by_id(game.players, id);
      EXPECT_EQ(player.club, std::optional{rival.id});
      EXPECT_GE(player.age, 18);
      EXPECT_LE(player.age, 34);
    }
  }
  std::map<std::uint32_t, std::size_t> fixtures_by_day;
  for (const Fixture& fixture : game.fixtures) {
    if (fixture.competition != division.id) continue;
    ++fixtures_by_day[fixture.day];
    // Rounds count from 0, so round 37 falls on day 7 × 37 + 14 = 273.
    EXPECT_EQ(fixture.day, 7 * fixture.round + 14);
    EXPECT_FALSE(fixture.result.has_value());
  }
  // 38 rounds of 10 matches on days 14, 21, …, 273.
  ASSERT_EQ(fixtures_by_day.size(), 38u);
  EXPECT_EQ(fixtures_by_day.begin()->first, 14u);
  EXPECT_EQ(fixtures_by_day.rbegin()->first, 273u);
  for (const auto& [day, count] : fixtures_by_day) EXPECT_EQ(count, 10u) << day;
  const Standings& table = *std::ranges::find(game.standings, division.id, &Standings::competition);
  ASSERT_EQ(table.rows.size(), 20u);
  EXPECT_EQ(table.rows[0], TableRow{.team = senior.id});
  for (const TableRow& row : table.rows) EXPECT_EQ(row, TableRow{.team = row.team});

  // The senior phase.
  EXPECT_EQ(game.phase, Phase::Senior);
  EXPECT_EQ(game.training_focus, TrainingFocus::Balanced);
  EXPECT_FALSE(game.training_delegated);
  EXPECT_TRUE(game.founder_draft_done);
  EXPECT_TRUE(game.founder_draft_available);
  // 6–9 is projected_finish for 20 clubs at medium, the same figures the inbox message gives.
  EXPECT_EQ(game.objectives.back(),
            (Objective{"Establish the club in the top flight",
                "Staff project a finish around 6–9 this season. Prove them right — or better.", false}));
  EXPECT_EQ(game.inbox[0].kind, "senior");
  EXPECT_EQ(game.inbox[0].title, "Welcome to the primary division");
  EXPECT_EQ(game.inbox[0].body, "Harbour Rovers enter senior football with a 28-man squad and a projected finish of "
                                "6–9. The national stage is yours.");
}

TEST(DraftCommit, AnEmptySelectionGivesTheAutomaticSquad) {
  GameState automatic = draft_open_game("Caledonia");
  // Copied before either commit, with equal seeds, so the comparison covers the generated rivals
  // and fixtures too.
  GameState chosen = automatic;
  GameRng automatic_rng{8};
  GameRng chosen_rng{8};
  ASSERT_TRUE(draft_commit(automatic, {}, true, automatic_rng).has_value());
  ASSERT_TRUE(draft_commit(chosen, {}, false, chosen_rng).has_value());
  EXPECT_EQ(chosen, automatic);
  EXPECT_EQ(chosen_rng.state, automatic_rng.state);
}

TEST(DraftCommit, SignsEachChosenPoolPlayerOnceAndAtMost28) {
  GameState game = draft_open_game("Wislania");
  GameRng rng{3};
  // The pool is drawn first so that the selections can name real ids; the commit then uses it as
  // it stands.
  ASSERT_TRUE(draft_pool(game, rng).has_value());
  const Ids pool = game.draft_pool;

  struct Case {
    const char* name;
    Ids selection;
    Ids first;  // the squad starts with these
  };
  // Repeats and ids outside the pool fall away, which leaves two players in the order given; the
  // squad is then filled up to 28. Past 28 valid ids the rest are ignored.
  const Case cases[] = {
      {"a repeated id counts once", {pool[5], pool[5], 999'999, pool[1]}, {pool[5], pool[1]}},
      {"30 valid ids: the first 28", Ids(pool.rbegin(), pool.rbegin() + 30), Ids(pool.rbegin(), pool.rbegin() + 28)},
  };
  for (const Case& c : cases) {
    GameState g = game;
    GameRng r = rng;
    ASSERT_TRUE(draft_commit(g, c.selection, false, r).has_value());
    const Ids& squad = find_by_id(g.teams, *g.player_team_senior)->players;
    ASSERT_EQ(squad.size(), 28u) << c.name;
    EXPECT_EQ(Ids(squad.begin(), squad.begin() + static_cast<std::ptrdiff_t>(c.first.size())), c.first) << c.name;
    Ids sorted = squad;
    std::ranges::sort(sorted);
    EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end()) << c.name;
  }
}

// A hand-made small country: a pool of players of overall 100 (30000 a
// week each) and the medium budget of 2,000,000.
TEST(DraftCommit, TransferBudgetKeepsSixWeeksOfWagesOrAQuarter) {
  // Five players cost 150000 a week, 900000 over six weeks, which leaves 1100000. Ten cost 1800000
  // over six weeks; the 200000 left is below a quarter of the budget, so 500000 applies.
  for (const auto& [signed_players, budget] : {std::pair{5, 1'100'000}, std::pair{10, 500'000}}) {
    testing::WorldBuilder world = testing::gateway_world();
    world.game.founder_draft_available = true;
    world.game.founder_budget = 2'000'000;
    world.game.ids.next = 10'000;
    for (int i = 0; i < signed_players; ++i) {
      // All are midfielders: beyond the quota of 8 the other two come in among the four best left
      // over, so all ten are signed.
      world.game.players.push_back(testing::make_player(5000 + i, Position::CentralMidfielder, 100));
      world.game.draft_pool.push_back(5000 + i);
    }
    GameRng rng{2};
    ASSERT_TRUE(draft_commit(world.game, {}, true, rng).has_value());
    const Club& club = *find_by_id(world.game.clubs, testing::user_club);
    EXPECT_EQ(club.finance.weekly_wages, 30'000 * signed_players);
    EXPECT_EQ(club.finance.transfer_budget, budget);

    // A small country: 11 rivals, 22 rounds, 132 fixtures.
    EXPECT_EQ(find_by_id(world.game.competitions, *world.game.primary_division)->participants.size(), 12u);
    EXPECT_EQ(std::ranges::count(world.game.fixtures, *world.game.primary_division, &Fixture::competition), 132);
    // Rounds 0 to 21 put the last match on day 161; the division's fixtures stand at the end of
    // the list.
    EXPECT_EQ(world.game.fixtures.back().day, 7u * 21 + 14);
  }
}

TEST(DraftCommit, WithoutIdsLeftNothingChanges) {
  GameState game = draft_open_game("Nederland");
  // 500 ids would cover the pool's 36 candidates but not everything the commit creates. The game
  // must not keep even the pool, so a failure after that point still leaves no trace.
  game.ids.next = std::numeric_limits<std::uint64_t>::max() - 500;
  const GameState before = game;
  GameRng rng{3};
  EXPECT_EQ(draft_commit(game, {}, true, rng).error(), "No record ids are left in this game.");
  EXPECT_EQ(game, before);
}

}  // namespace
}  // namespace veldmark
