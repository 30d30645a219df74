/*
 * Tests scouting_fee and sign_scouted_player. A signing takes a shortlisted player without a club,
 * puts him in the academy (team 5) or the senior squad (team 1) according to his age, books the
 * fee, writes a contract and clears him from the shortlist. The refusal tests arrange a copy of
 * the world, keep a snapshot of it and compare the two after the call, so a check that fails late
 * must not leave earlier changes behind. The wording of each refusal is part of what is tested.
 */
#include "rules/scouting_signing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "rules/market_world.h"

namespace veldmark {
namespace {

// The pairs 18 and 19, and 29 and 30, sit on either side of a band edge: at overall 60 the fee
// goes from 120000 to 600000 and then down to 300000.
TEST(ScoutingFee, FollowsTheAgeBands) {
  struct Case {
    std::uint8_t overall;
    std::uint8_t age;
    std::int64_t fee;
  };
  const Case cases[] = {
      {60, 17, 120000}, {60, 18, 120000}, {60, 19, 600000}, {60, 29, 600000}, {60, 30, 300000}, {60, 31, 300000},
      {42, 16, 2000}, {30, 22, 6000}, {40, 35, 5000}, {100, 25, 5400000}, {43, 30, 6750},
  };
  for (const Case& c : cases) {
    // The casts make the stream print numbers, because a std::uint8_t would come out as a
    // character.
    EXPECT_EQ(scouting_fee(c.overall, c.age), c.fee) << int(c.overall) << " at " << int(c.age);
  }
}

// Shortlisted prospect 900, overall 60, no club.
class SignScouted : public ::testing::Test {
 protected:
  void SetUp() override {
    Player prospect = testing::make_player(900, Position::WideAttacker, 60);
    game.players.push_back(prospect);
    // 900 is listed twice on purpose of the removal check: a signing has to take out both entries
    // and keep 899 and 901 in order.
    game.scouting_pool = {899, 900, 901, 900};
  }
  void set_age(std::uint8_t age) { world.player(900).age = age; }
  testing::WorldBuilder world = testing::market_world();
  GameState& game = world.game;
};

TEST_F(SignScouted, AYouthJoinsTheAcademy) {
  set_age(17);
  ASSERT_TRUE(sign_scouted_player(game, 900).has_value());
  const Player& signed_player = world.player(900);
  EXPECT_EQ(signed_player.club, 11U);
  EXPECT_EQ(signed_player.team, 5U);
  EXPECT_EQ(signed_player.contract, 5000U);
  EXPECT_EQ(find_by_id(game.teams, 5)->players.back(), 900U);
  ASSERT_EQ(game.contracts.size(), 1U);
  // The deal runs from season index 2 to 5, which is the three years the inbox item speaks of. Its
  // wage of 1200 is also what the club's weekly bill must show.
  EXPECT_EQ(game.contracts[0], (Contract{5000, 900, 11, 2, 5, 1200, ContractStatus::Active}));
  const Finance& finance = find_by_id(game.clubs, 11)->finance;
  EXPECT_EQ(finance.balance, 5'000'000 - 120'000);
  EXPECT_EQ(finance.weekly_wages, 1200);
  EXPECT_EQ(finance.ledger.back(), (LedgerEntry{30, -120000, "Signed P 900"}));
  EXPECT_EQ(game.scouting_pool, (std::vector<std::uint64_t>{899, 901}));
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "Signed P 900", "P 900 joins the academy on a three-year deal.", "transfer"}));
}

TEST_F(SignScouted, AnOlderPlayerJoinsTheSeniorSquad) {
  set_age(31);
  // Minutes from before the move must not carry over, so a value other than zero is needed to see
  // the reset.
  world.player(900).season_minutes = 300;
  ASSERT_TRUE(sign_scouted_player(game, 900).has_value());
  EXPECT_EQ(world.player(900).team, 1U);
  EXPECT_EQ(world.player(900).season_minutes, 0U);
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.balance, 5'000'000 - 300'000);
  EXPECT_EQ(game.inbox[0].body, "P 900 joins the senior squad on a three-year deal.");
}

// Where a case would fail more than one check, the expected error shows which check comes first. A
// change in the order of the checks changes these answers even if each check still works.
TEST_F(SignScouted, RefusesInOrderAndChangesNothing) {
  struct Case {
    const char* what;
    std::uint8_t age;
    void (*arrange)(GameState&);
    std::uint64_t player;
    std::string error;
  };
  // The live match case asks for 902, who isn't shortlisted either, so its message proves that the
  // match is checked first. At 19 a player already counts as senior, which makes that the lowest
  // age the draft rule can stop.
  const Case cases[] = {
      {"a live match open, before any other check", 20, [](GameState& g) { g.live_match = LiveMatch{.fixture_id = 1}; },
          902, "Finish the match in progress first."},
      {"not shortlisted", 20, [](GameState&) {}, 902, "That player isn't on your scouting shortlist."},
      {"no record", 20, [](GameState&) {}, 901, "No such player."},
      {"senior before the draft", 19, [](GameState& g) { g.player_team_senior.reset(); }, 900,
          "You can only sign senior players once you have a senior squad (after the Founder Draft)."},
      {"too dear", 17, [](GameState& g) { find_by_id(g.clubs, 11)->finance.balance = 119999; }, 900,
          "The fee is 120000 — not enough funds."},
      {"no club", 17, [](GameState& g) { g.player_club = 99; }, 900, "The fee is 120000 — not enough funds."},
      {"a full academy, before the fee", 17,
          [](GameState& g) {
            // The list is padded with one repeated id, because the limit goes by the number of
            // entries and not by different players.
            find_by_id(g.teams, 5)->players.resize(team_players_limit, 501);
            // With nothing in the bank the fee would be refused too, so the academy message shows
            // that space is checked before money.
            find_by_id(g.clubs, 11)->finance.balance = 0;
          },
          900, "Your academy is full at 64 players — wait for the season's end, when the oldest players without a "
               "contract leave."},
      {"a full senior squad", 20, [](GameState& g) { find_by_id(g.teams, 1)->players.resize(team_players_limit, 101); },
          900, "Your senior squad is full at 64 players — accept a rival's bid or let a contract run out before "
               "you sign another."},
  };
  for (const Case& c : cases) {
    GameState arranged = game;
    find_by_id(arranged.players, 900)->age = c.age;
    c.arrange(arranged);
    // Taken after arrange, so the comparison covers what the call did and not what the case set
    // up.
    const GameState before = arranged;
    const auto result = sign_scouted_player(arranged, c.player);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_EQ(arranged, before) << c.what;
  }
}

// An academy full of players under contract frees a place only when the
// first of those contracts runs out, and the refusal names that season's end
// as the player counts seasons (the season index 2 is "Season 3"); a player
// without a contract leaves at the coming season's end, at the intake.
TEST_F(SignScouted, AFullAcademyNamesTheSeasonsEndThatFreesAPlace) {
  set_age(17);
  struct Case {
    const char* what;
    void (*arrange)(testing::WorldBuilder&);
    std::string_view remedy;
  };
  // The earliest contract end decides the remedy: index 5 reads as Season 6 and index 3 as Season
  // 4, while index 2, the current season, reads as "the season's end". Removing one contract
  // switches the reason to players without a contract. Entries with no player record promise no
  // free place at all.
  const Case cases[] = {
      {"every contract signed this season", [](testing::WorldBuilder&) {},
          "wait for the end of Season 6, when the first contracts run out"},
      {"one contract ending next season", [](testing::WorldBuilder& w) { w.game.contracts[40].end_season = 3; },
          "wait for the end of Season 4, when the first contracts run out"},
      {"one contract in its final season", [](testing::WorldBuilder& w) { w.game.contracts[0].end_season = 2; },
          "wait for the season's end, when the first contracts run out"},
      {"one player without a contract", [](testing::WorldBuilder& w) { w.game.contracts.pop_back(); },
          "wait for the season's end, when the oldest players without a contract leave"},
      {"one player without a contract, before the senior phase",
          [](testing::WorldBuilder& w) {
            w.game.contracts.pop_back();
            w.game.phase = Phase::YouthGateway;
          },
          "wait for the end of Season 3, when the oldest players without a contract leave"},
      {"no record behind any entry",
          [](testing::WorldBuilder& w) { find_by_id(w.game.teams, 5)->players.assign(team_players_limit, 99'999); },
          "no season's end will free a place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy of the whole builder, since give_contract works on a builder and each case needs an
    // academy of its own.
    testing::WorldBuilder academy = world;
    GameState& arranged = academy.game;
    Team& u16 = *find_by_id(arranged.teams, 5);
    // Tops the academy up to the limit after the players it already has. u16 refers into teams, so
    // it stays valid while the players vector grows in this loop.
    for (std::uint64_t id = 5101; u16.players.size() < team_players_limit; ++id) {
      Player youth = testing::make_player(id, Position::CentralDefender, 50);
      youth.club = 11;
      youth.team = 5;
      arranged.players.push_back(youth);
      u16.players.push_back(id);
    }
    // Covers the players who were there before as well. One of them without a contract would
    // change the remedy in the cases that expect a contract to run out.
    for (const std::uint64_t id : u16.players) testing::give_contract(academy, 7000 + id, id, 5, 300);
    c.arrange(academy);
    const GameState before = arranged;
    const auto result = sign_scouted_player(arranged, 900);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), fmt::format("Your academy is full at 64 players — {}.", c.remedy));
    EXPECT_EQ(arranged, before);
  }
}

// Eighteen is the last academy age, so the lack of a senior team doesn't matter here, while the
// 19-year-old above is refused for it.
TEST_F(SignScouted, AnEighteenYearOldNeedsNoSeniorSquad) {
  set_age(18);
  game.player_team_senior.reset();
  EXPECT_TRUE(sign_scouted_player(game, 900).has_value());
  EXPECT_EQ(world.player(900).team, 5U);
}

}  // namespace
}  // namespace veldmark
