/*
 * Checks the builders that turn a game state into the records and texts a client sees, from
 * ability estimates and scout reports to contracts, the market and save slots. The tests call a
 * builder directly, mostly on their own copy of sample_game, change a few fields and compare the
 * result with literal values. Those literals rest on the sample's players, clubs and ids, so a
 * change to the sample can break tests here without any change to a builder. Several tables put
 * neighbouring cases on either side of a threshold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/draft_pool_view.h"
#include "api/estimates.h"
#include "api/market_views.h"
#include "api/save_slot_views.h"
#include "api/scouting_views.h"
#include "rules/starting_countries.h"
#include "rules/transfers_values.h"
#include "sim/rng_support.h"
#include "state/sample_game.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

// Every attribute and the current ability at `overall`, so that the overall
// rating is `overall` at every position.
void set_overall(Player& player, std::uint8_t overall) {
  // Potential ability is not touched, so a player set to 70 can still show PA 88.
  player.attributes = {overall, overall, overall, overall, overall, overall,
                       overall, overall, overall, overall, overall, overall};
  player.current_ability = overall;
}

// The id must exist in the game. The result refers to the stored player, so edits through it reach
// the views built from that game.
Player& player_of(GameState& game, std::uint64_t id) { return *find_by_id(game.players, id); }

TEST(EstimateTexts, RangesClampAndBlurWithAccuracy) {
  struct Case {
    double accuracy;
    std::uint8_t current;
    std::uint8_t potential;
    std::string current_text;
    std::string potential_text;
  };
  // At 0.72 the range is 8 points each way and at 0.5 it is 15, cut off at 1 and 100: 5 gives
  // 1-13, and 97 gives 89-100. At 0.92 the current value is exact and the potential gets a tilde,
  // while at 0.5 the potential is not given at all.
  const Case cases[] = {
      {0.92, 54, 88, "54", "~88"},       {0.72, 5, 88, "1-13", "80-96"},  {0.72, 96, 97, "88-100", "89-100"},
      {0.5, 54, 88, "39-69", "Unclear"}, {0.5, 1, 100, "1-16", "Unclear"},
  };
  Player player = sample_game().players[0];
  for (const Case& c : cases) {
    player.current_ability = c.current;
    player.potential_ability = c.potential;
    const EstimateTexts texts = estimate_texts(c.accuracy, player);
    EXPECT_EQ(texts.current, c.current_text) << c.accuracy;
    EXPECT_EQ(texts.potential, c.potential_text) << c.accuracy;
  }
}

TEST(ScoutNote, ExactOnEasyAndARoleWithAnAgeLabelOtherwise) {
  struct Case {
    Difficulty difficulty;
    std::uint8_t overall;
    std::uint8_t age;
    std::string note;
  };
  // The pairs 63/64, 71/72 and 79/80 straddle the steps of the ability label, and the ages 20/21
  // and 29/30 those of the age label. Medium and Hard share the same wording; Easy prints the
  // numbers instead.
  const Case cases[] = {
      {Difficulty::Easy, 63, 17, "Attacking Midfielder • CA 63 / PA 88 • talent 7"},
      {Difficulty::Medium, 63, 20, "Attacking Midfielder • squad depth, high upside"},
      {Difficulty::Medium, 64, 21, "Attacking Midfielder • solid contributor, in his prime"},
      {Difficulty::Hard, 71, 29, "Attacking Midfielder • solid contributor, in his prime"},
      {Difficulty::Hard, 72, 30, "Attacking Midfielder • quality starter, experienced"},
      {Difficulty::Medium, 79, 35, "Attacking Midfielder • quality starter, experienced"},
      {Difficulty::Medium, 80, 18, "Attacking Midfielder • standout talent, high upside"},
  };
  GameState game = sample_game();
  Player player = player_of(game, 34);
  for (const Case& c : cases) {
    game.difficulty = c.difficulty;
    set_overall(player, c.overall);
    player.age = c.age;
    EXPECT_EQ(scout_note_text(game, player), c.note);
  }
}

TEST(ScoutingView, AskingFeesWagesAndWhoCanBeSigned) {
  struct Case {
    std::uint8_t overall;
    std::uint8_t age;
    bool senior_team;
    std::int64_t fee;
    std::uint32_t wage;
    bool can_sign;
  };
  // At overall 60 the fee jumps from 120,000 at age 18 to 600,000 at 19, and is half of that at
  // 31, while the wage stays at 1,200. Without a senior squad the players of 17 and 18 can be
  // signed but the one of 19 cannot.
  const Case cases[] = {
      {40, 17, false, 2'000, 200, true},        // 300 × 2² raised to the floor
      {60, 17, false, 120'000, 1'200, true},
      {60, 18, false, 120'000, 1'200, true},
      {60, 19, false, 600'000, 1'200, false},   // no senior squad yet
      {60, 25, true, 600'000, 1'200, true},
      {60, 31, true, 300'000, 1'200, true},
      {42, 30, true, 5'000, 200, true},
      {100, 24, true, 5'400'000, 25'200, true},
  };
  GameState game = sample_game();
  for (const Case& c : cases) {
    Player& prospect = player_of(game, 34);
    set_overall(prospect, c.overall);
    prospect.age = c.age;
    game.player_team_senior = c.senior_team ? std::optional<std::uint64_t>(20) : std::nullopt;
    const ScoutingView view = scouting_view(game);
    ASSERT_EQ(view.prospects.size(), 1u);
    const ProspectView& row = view.prospects[0];
    EXPECT_EQ(row.overall, c.overall);
    EXPECT_EQ(row.asking_fee, c.fee) << int{c.overall} << " at " << int{c.age};
    EXPECT_EQ(row.asking_wage, c.wage);
    EXPECT_EQ(row.can_sign, c.can_sign) << int{c.age};
  }
  const ScoutingView view = scouting_view(game);
  EXPECT_EQ(view.balance, -125'000);
  EXPECT_EQ(view.scout_cost, 20'000);
  EXPECT_EQ(view.prospects[0].position, "AM");
  EXPECT_EQ(view.prospects[0].potential_estimate, "Unclear");
  // An id with no player is skipped, but a repeated id is not merged, so three entries give two
  // rows.
  game.scouting_pool = {999, 34, 34};
  EXPECT_EQ(scouting_view(game).prospects.size(), 2u);
}

TEST(ScoutReport, TextsByDifficultyAndOneDraw) {
  struct Case {
    Difficulty difficulty;
    std::uint64_t trait;
    std::string current;
    std::string potential;
    std::uint8_t confidence;
    std::string notes;
  };
  // Each difficulty has its own confidence, range width and opening text: around 54, Medium shows
  // 46–62 and Hard 39–69. The trait number picks the closing sentence, so the two Hard rows differ
  // only there. These ranges use an en dash, unlike the hyphen in the estimate texts.
  const Case cases[] = {
      {Difficulty::Easy, 0, "54", "~88", 92,
       "A clear read: Attacking Midfielder with a ceiling around 88. Talent level 7. Reads the game well."},
      {Difficulty::Medium, 1, "46–62", "80–96", 72,
       "Promising Attacking Midfielder — the numbers are fuzzy but the profile is real. "
       "Needs the right environment."},
      {Difficulty::Hard, 2, "39–69", "Unclear", 50,
       "Hard to call. A Attacking Midfielder worth watching, but no guarantees. Coachable and driven."},
      {Difficulty::Hard, 8, "39–69", "Unclear", 50,
       "Hard to call. A Attacking Midfielder worth watching, but no guarantees. Streaky, but the upside is there."},
      {Difficulty::Medium, 4, "46–62", "80–96", 72,
       "Promising Attacking Midfielder — the numbers are fuzzy but the profile is real. "
       "A strong character in the group."},
  };
  GameState game = sample_game();
  const Player& player = player_of(game, 34);
  for (const Case& c : cases) {
    game.difficulty = c.difficulty;
    // Keeping an untouched copy of the generator lets the test count the steps taken, which must
    // be one whatever the difficulty; a second step would shift all later draws from the same
    // generator.
    const GameRng before = testing::rng_giving(c.trait);
    GameRng rng = before;
    const ScoutReportView report = scout_report_view(game, rng, player);
    EXPECT_EQ(testing::steps_between(before, rng), 1u);
    EXPECT_EQ(report.player_id, 34u);
    EXPECT_EQ(report.name, "Emre Okonkwo-Lindqvist");
    EXPECT_EQ(report.position_fit, "Attacking Midfielder");
    EXPECT_EQ(report.current_estimate, c.current);
    EXPECT_EQ(report.potential_estimate, c.potential);
    EXPECT_EQ(report.confidence, c.confidence);
    EXPECT_EQ(report.notes, c.notes);
  }
}

TEST(ContractsView, ExpiringFirstThenByWage) {
  GameState game = sample_game();
  game.contracts.clear();
  // The deals stand in neither status nor wage order. The expected result puts the two expiring
  // ones first, then the active ones, each group from the highest wage down, so 800 comes before
  // 1,200.
  const std::pair<std::uint32_t, ContractStatus> deals[] = {{900, ContractStatus::Active},
                                                            {1'500, ContractStatus::Expiring},
                                                            {1'200, ContractStatus::Active},
                                                            {800, ContractStatus::Expiring},
                                                            {5'000, ContractStatus::Active}};
  std::uint64_t id = 600;
  for (const auto& [wage, status] : deals) {
    game.contracts.push_back(Contract{.id = id++, .player = 30, .club = 10, .end_season = 5, .wage = wage,
                                      .status = status});
  }
  game.contracts.back().club = 11;                                    // another club's contract
  game.contracts.push_back(Contract{.id = id, .player = 999, .club = 10, .wage = 9'999});  // no player
  std::vector<std::uint32_t> wages;
  for (const ContractRowView& row : contracts_view(game).rows) wages.push_back(row.wage);
  // The contracts at 5,000 and 9,999 have the largest wages here, and their absence shows that
  // rows need both the user's club and a known player.
  EXPECT_EQ(wages, (std::vector<std::uint32_t>{1'500, 800, 1'200, 900}));
}

// Seasons left is end_season minus the current index, stopping at 0: 5 leaves 3, and 1 leaves 0
// rather than wrapping round. A deal can be renewed with one season or none left, or once its
// status is expiring, as the rows with 7 seasons left show. Only the Easy rows give a desired
// wage, and the Hard row gives no mood either.
TEST(ContractsView, RowValuesByDifficultySeasonAndMinutes) {
  struct Case {
    Difficulty difficulty;
    std::uint32_t end_season;
    ContractStatus status;
    std::uint32_t wage;
    std::uint32_t minutes;
    std::uint32_t seasons_left;
    bool renewable;
    std::optional<std::uint32_t> desired;
    std::optional<std::string> mood;
  };
  // Overall 60 demands 1,200 a week; three quarters of it is 900. Season index 2.
  const Case cases[] = {
      {Difficulty::Easy, 5, ContractStatus::Active, 899, 0, 3, false, 1'200, "Wants a better deal"},
      {Difficulty::Easy, 5, ContractStatus::Active, 900, 0, 3, false, 1'200, "Content"},
      {Difficulty::Medium, 3, ContractStatus::Active, 900, 900, 1, true, std::nullopt, "Content"},
      {Difficulty::Medium, 2, ContractStatus::Active, 900, 900, 0, true, std::nullopt, "Open to staying"},
      {Difficulty::Medium, 1, ContractStatus::Active, 900, 899, 0, true, std::nullopt, "Wants more football"},
      {Difficulty::Medium, 9, ContractStatus::Expiring, 900, 0, 7, true, std::nullopt, "Wants more football"},
      {Difficulty::Hard, 9, ContractStatus::Expiring, 100, 0, 7, true, std::nullopt, std::nullopt},
  };
  GameState game = sample_game();
  set_overall(player_of(game, 30), 60);
  for (const Case& c : cases) {
    game.difficulty = c.difficulty;
    game.contracts[0].end_season = c.end_season;
    game.contracts[0].status = c.status;
    game.contracts[0].wage = c.wage;
    // Minutes are tried at 900 and 899: with no seasons left, 899 reads as wanting more football,
    // which takes precedence over being open to staying.
    player_of(game, 30).season_minutes = c.minutes;
    const ContractRowView row = contracts_view(game).rows.at(0);
    // The view shows the stored index plus one, so 5 appears as 6.
    EXPECT_EQ(row.end_season, c.end_season + 1);
    EXPECT_EQ(row.seasons_left, c.seasons_left) << c.end_season;
    EXPECT_EQ(row.renewable, c.renewable) << c.end_season;
    EXPECT_EQ(row.suggested_wage, 1'200u);
    EXPECT_EQ(row.desired_wage, c.desired);
    EXPECT_EQ(row.mood, c.mood) << c.wage << " with " << c.minutes << " minutes";
    EXPECT_EQ(row.status, c.status == ContractStatus::Active ? "active" : "expiring");
  }
}

TEST(TransferMarketView, TargetsAndStandingOffers) {
  GameState game = sample_game();
  game.difficulty = Difficulty::Medium;
  Player& rival = player_of(game, 33);
  set_overall(rival, 70);
  rival.age = 33;
  // An offer for an unknown player is left out, while one from an unknown club (112) stays with an
  // empty club name. Together with the sample's own offer 110 that leaves two of three.
  game.transfer_offers.push_back(TransferOffer{.id = 111, .player = 999, .bidding_club = 11, .fee = 1});
  game.transfer_offers.push_back(TransferOffer{.id = 112, .player = 32, .bidding_club = 888, .fee = 2});
  TransferMarketView view = transfer_market_view(game);
  EXPECT_EQ(view.budget, -125'000);
  ASSERT_EQ(view.targets.size(), 1u);
  EXPECT_EQ(view.targets[0].player_id, 33u);
  EXPECT_EQ(view.targets[0].club, "Kestrel Vale");
  EXPECT_EQ(view.targets[0].position, "WA");
  EXPECT_EQ(view.targets[0].value, 1'260'000);
  EXPECT_EQ(view.targets[0].ability_estimate, "62-78");
  ASSERT_EQ(view.incoming.size(), 2u);
  EXPECT_EQ(view.incoming[0].offer_id, 110u);
  EXPECT_EQ(view.incoming[0].player_name, "Åsa Okonkwo-Lindqvist");
  EXPECT_EQ(view.incoming[0].from_club, "Kestrel Vale");
  EXPECT_EQ(view.incoming[0].fee, 250'000);
  EXPECT_EQ(view.incoming[0].value, market_value(player_of(game, 30)));
  EXPECT_EQ(view.incoming[1].from_club, "");

  // A player without a club remains a target; only the club name goes blank.
  rival.club.reset();
  EXPECT_EQ(transfer_market_view(game).targets[0].club, "");
}

TEST(FounderDraftPoolView, ProjectionAndCandidates) {
  GameState game = sample_game();
  game.difficulty = Difficulty::Easy;
  game.country.profile.size = CountrySize::Small;
  // The pool's order carries over and the unknown 999 is skipped, so candidate 0 is player 34 and
  // candidate 1 is player 32.
  game.draft_pool = {34, 999, 32};
  set_overall(player_of(game, 34), 100);
  set_overall(player_of(game, 32), 70);
  const FounderDraftPoolView view = founder_draft_pool_view(game);
  EXPECT_EQ(view.budget, 1'500'000);
  EXPECT_EQ(view.projection, "Projected finish: 2–3");
  ASSERT_EQ(view.candidates.size(), 2u);
  EXPECT_EQ(view.candidates[0].asking_wage, 30'000u);
  EXPECT_EQ(view.candidates[1].asking_wage, 5'000u);
  EXPECT_EQ(view.candidates[1].position, "CF");
  EXPECT_EQ(view.candidates[1].scout_note, "Central Forward • CA 70 / PA 88 • talent 7");
  // Both size and difficulty change here, so the projection of 8–12 does not show what either does
  // alone.
  game.country.profile.size = CountrySize::Large;
  game.difficulty = Difficulty::Hard;
  EXPECT_EQ(founder_draft_pool_view(game).projection, "Projected finish: 8–12");
}

TEST(SaveSlotSummary, NamesTheClubAndCopiesTheGame) {
  GameState game = sample_game();
  const SaveSlotSummary summary = save_slot_summary(game, "Slot One");
  EXPECT_EQ(summary.slot, "Slot One");
  EXPECT_EQ(summary.label, "Harbour Town Athletic");
  EXPECT_EQ(summary.club_name, "Harbour Town Athletic");
  EXPECT_EQ(summary.schema_version, 1u);
  EXPECT_EQ(summary.game_version, "0.1.11");
  EXPECT_EQ(summary.day, 21u);
  EXPECT_EQ(summary.phase, "senior");
}

TEST(CountryTemplateViews, OnePerStartingCountryWithItsLeagueSize) {
  const std::vector<CountryTemplateView> views = country_template_views(starting_countries());
  ASSERT_EQ(views.size(), 4u);
  for (const CountryTemplateView& view : views) {
    // A size name not listed here expects 0, so a new size with a real league needs its own line.
    const std::uint32_t expected = view.size == "Small"    ? 12
                                   : view.size == "Medium" ? 16
                                   : view.size == "Large"  ? 18
                                   : view.size == "Huge"   ? 20
                                                           : 0;
    EXPECT_EQ(view.league_size, expected) << view.name;
    EXPECT_FALSE(view.adjective.empty());
  }
  EXPECT_EQ(views[0].name, "Nederland");
  // A list of views is sent as a bare JSON array, with no object around it.
  EXPECT_EQ(reply_body(views)->front(), '[');
}

TEST(CommandReplyViews, AGameWithoutTheUsersClubFallsBack) {
  GameState game = sample_game();
  // No club has this id, so money falls back to 0 in place of the sample's -125,000, names to
  // empty text and contracts to no rows. The draft pool's candidate remains, as it does not depend
  // on finding the club.
  game.player_club = 12345;
  EXPECT_EQ(scouting_view(game).balance, 0);
  EXPECT_EQ(transfer_market_view(game).budget, 0);
  EXPECT_TRUE(contracts_view(game).rows.empty());
  const SaveSlotSummary summary = save_slot_summary(game, "x");
  EXPECT_EQ(summary.label, "");
  EXPECT_EQ(summary.club_name, "");
  EXPECT_EQ(founder_draft_pool_view(game).candidates.size(), 1u);
}

}  // namespace
}  // namespace veldmark
