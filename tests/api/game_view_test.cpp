/*
 * Checks what build_game_view makes of a GameState: labels, capped lists, sort orders, hidden
 * values and fallbacks. A test typically takes sample_game(), overwrites the few fields a rule
 * depends on, builds the view and compares it with expected values. gateway_game extends that
 * sample for the youth phase, and card_of finds one player's card among a view's squads. A view
 * does not follow later edits of the game, so a test builds another after a change. Table-driven
 * tests reuse one game, so each case must set the fields it relies on.
 */
#include "api/build_game_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api/squad_views.h"
#include "api/stadium_stage.h"
#include "rules/club_upgrades.h"
#include "state/sample_game.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

constexpr std::uint64_t user_club_id = 10;
constexpr std::uint64_t senior_team = 20;
constexpr std::uint64_t u16_team = 21;
constexpr std::uint64_t rival_team = 23;
constexpr std::uint64_t gateway = 80;

// With all twelve attributes equal, any weighted average of them is that same number, so an
// expected overall does not depend on how a position weighs them.
Attributes all_attributes(std::uint8_t value) {
  return {value, value, value, value, value, value, value, value, value, value, value, value};
}

// Squads are searched in view order and the first match wins. The pointer refers into the view, so
// the view must outlive it; nullptr means that no squad holds the player.
const PlayerView* card_of(const GameView& view, std::uint64_t player_id) {
  for (const SquadView& squad : view.squads) {
    for (const PlayerView& card : squad.players) {
      if (card.id == player_id) return &card;
    }
  }
  return nullptr;
}

TEST(GameView, DateLabelCountsSeasonsFromOneAndWeeksFromZero) {
  struct Case {
    std::uint32_t season_index;
    std::uint32_t day;
    std::string label;
  };
  // Weeks are whole sevens of days: 6 / 7 = 0, 7 / 7 = 1, 364 / 7 = 52. The last case needs the
  // season sum in more than 32 bits, where adding one would wrap to 0.
  const Case cases[] = {{0, 0, "Season 1 · Week 0"},
                        {0, 6, "Season 1 · Week 0"},
                        {0, 7, "Season 1 · Week 1"},
                        {2, 364, "Season 3 · Week 52"},
                        {4'294'967'295u, 0, "Season 4294967296 · Week 0"}};
  GameState game = sample_game();
  for (const Case& c : cases) {
    game.season_index = c.season_index;
    game.day = c.day;
    EXPECT_EQ(build_game_view(game).date_label, c.label);
  }
}

TEST(GameView, LedgerShowsTheFiftyNewestEntriesNewestFirst) {
  GameState game = sample_game();
  auto& ledger = game.clubs[0].finance.ledger;
  ledger.clear();
  EXPECT_TRUE(build_game_view(game).finance.ledger.empty());
  // Entries are stored oldest first, so of these 51 the view drops day 0 and runs from day 50 down
  // to day 1. The day is widened to a signed type before the minus, because negating an unsigned
  // day would wrap.
  for (std::uint32_t day = 0; day < 51; ++day) ledger.push_back({day, -std::int64_t{day}, "entry"});
  const FinanceView finance = build_game_view(game).finance;
  ASSERT_EQ(finance.ledger.size(), 50u);
  EXPECT_EQ(finance.ledger.front().day, 50u);
  EXPECT_EQ(finance.ledger.back().day, 1u);
  EXPECT_EQ(finance.balance, -125'000);
}

TEST(GameView, InboxShowsTheFirstFiftyInStoredOrder) {
  GameState game = sample_game();
  game.inbox.clear();
  // Days fall from 200 while the titles count up, so sorting by ascending day or taking the last
  // fifty would put other titles at the two ends.
  for (std::uint32_t i = 0; i < 200; ++i) game.inbox.push_back({200 - i, "t" + std::to_string(i), "b", "season"});
  const GameView view = build_game_view(game);
  ASSERT_EQ(view.inbox.size(), 50u);
  EXPECT_EQ(view.inbox.front().title, "t0");
  EXPECT_EQ(view.inbox.back().title, "t49");
}

// A youth game whose U16 side has played `played` gateway fixtures and
// holds `points` in the gateway table.
GameState gateway_game(std::uint32_t played, std::uint32_t points) {
  GameState game = sample_game();
  game.phase = Phase::YouthGateway;
  game.founder_draft_available = false;
  game.founder_draft_done = false;
  // The row claims 99 matches played, so a view that took the count from the table and not from
  // the fixtures would fail. The points are also independent of the 4 wins and 3 draws, which
  // would make 15.
  game.standings.push_back(Standings{
      .competition = gateway,
      .rows = {{.team = rival_team, .played = 9, .won = 9, .points = 27},
               {.team = u16_team, .played = 99, .won = 4, .drawn = 3, .lost = 2, .points = points}}});
  // Twelve weekly rounds on days 7 to 84, with the U16 side at home in the even ones. With played
  // = 5, rounds 0 to 4 get a result; an empty MatchResult is enough to count.
  for (std::uint32_t round = 0; round < 12; ++round) {
    Fixture fixture{.id = 300 + round, .competition = gateway, .round = round, .day = 7 * round + 7,
                    .home = round % 2 == 0 ? u16_team : rival_team, .away = round % 2 == 0 ? rival_team : u16_team};
    if (round < played) fixture.result = MatchResult{};
    game.fixtures.push_back(fixture);
  }
  // Played, but neither another competition's nor another team's match counts.
  game.fixtures.push_back(Fixture{.id = 400, .competition = 81, .home = u16_team, .away = rival_team,
                                  .result = MatchResult{}});
  game.fixtures.push_back(Fixture{.id = 401, .competition = gateway, .home = rival_team, .away = 24,
                                  .result = MatchResult{}});
  return game;
}

TEST(GameView, GatewayStatusMatrix) {
  struct Case {
    std::uint32_t played;
    std::uint32_t points;
    bool draft_available;
    Phase phase;
    std::string status;
  };
  // The draft flag gives passed even in the Failed phase. Without it, that phase gives failed
  // whatever the points, as with 30 after 3 matches. Otherwise failing takes all 12 matches and
  // fewer than 18 points: 17 fails, while 18 reads in_progress until the draft is available.
  const Case cases[] = {
      {11, 10, false, Phase::YouthGateway, "in_progress"},
      {12, 17, false, Phase::YouthGateway, "failed"},
      {12, 18, false, Phase::YouthGateway, "in_progress"},
      {12, 17, true, Phase::YouthGateway, "passed"},
      {3, 0, true, Phase::Failed, "passed"},
      {3, 30, false, Phase::Failed, "failed"},
      {0, 0, false, Phase::YouthGateway, "in_progress"},
  };
  for (const Case& c : cases) {
    GameState game = gateway_game(c.played, c.points);
    game.founder_draft_available = c.draft_available;
    game.phase = c.phase;
    // The gateway part is copied out by value. A reference into the temporary GameView would
    // dangle as soon as this statement ends.
    const GatewayView view = *build_game_view(game).gateway;
    EXPECT_EQ(view.status, c.status) << c.played << " played, " << c.points << " points";
    EXPECT_EQ(view.played, c.played);
    EXPECT_EQ(view.points, c.points);
    EXPECT_EQ(view.total, 12u);
    EXPECT_EQ(view.points_target, 18u);
  }
  const GatewayView view = *build_game_view(gateway_game(5, 13)).gateway;
  EXPECT_EQ(view.wins, 4u);
  EXPECT_EQ(view.draws, 3u);
  EXPECT_EQ(view.losses, 2u);
  ASSERT_EQ(view.table.size(), 2u);
  EXPECT_EQ(view.table[0].team_id, rival_team);
  EXPECT_TRUE(view.table[1].is_player);
}

TEST(GameView, GatewayWithoutStandingsShowsZerosAndCountsFixtures) {
  GameState game = gateway_game(4, 9);
  // The count of matches played survives this because it comes from the fixtures, while the 9
  // points go with the erased row.
  std::erase_if(game.standings, [](const Standings& s) { return s.competition == gateway; });
  const GatewayView view = *build_game_view(game).gateway;
  EXPECT_EQ(view.played, 4u);
  EXPECT_EQ(view.points + view.wins + view.draws + view.losses, 0u);
  EXPECT_TRUE(view.table.empty());
  EXPECT_EQ(view.status, "in_progress");
}

TEST(GameView, DraftTakenShowsPassedButNoLongerAvailable) {
  GameState game = sample_game();
  // Both flags are set on purpose: done withdraws the offer but leaves the gateway passed.
  // Clearing done alone brings the offer back.
  game.founder_draft_available = true;
  game.founder_draft_done = true;
  const GameView view = build_game_view(game);
  EXPECT_FALSE(view.founder_draft_available);
  EXPECT_EQ(view.gateway->status, "passed");
  game.founder_draft_done = false;
  EXPECT_TRUE(build_game_view(game).founder_draft_available);
}

TEST(GameView, StadiumStagesAndTheirCostsAtEachBoundary) {
  struct Case {
    std::uint32_t capacity;
    std::string_view stage;
    std::optional<std::int64_t> cost;
  };
  // Each stage is tried at its lowest and highest capacity, so a limit that is off by one shows
  // up. Elite is split at 60'000: 59'999 still has an upgrade cost, 60'000 has none.
  const Case cases[] = {
      {0, "Temporary local ground", 300'000},     {999, "Temporary local ground", 300'000},
      {1'000, "Small stadium", 1'200'000},       {4'999, "Small stadium", 1'200'000},
      {5'000, "Regional stadium", 4'000'000},    {14'999, "Regional stadium", 4'000'000},
      {15'000, "National stadium", 12'000'000},  {39'999, "National stadium", 12'000'000},
      {40'000, "Elite stadium", 6'000'000},      {59'999, "Elite stadium", 6'000'000},
      {60'000, "Elite stadium", std::nullopt},   {4'294'967'295u, "Elite stadium", std::nullopt},
  };
  GameState game = sample_game();
  for (const Case& c : cases) {
    game.stadiums[0].capacity = c.capacity;
    const StadiumView stadium = *build_game_view(game).club.stadium;
    EXPECT_EQ(stadium.stage, c.stage) << c.capacity;
    EXPECT_EQ(stadium.upgrade_cost, c.cost) << c.capacity;
    EXPECT_EQ(stadium.capacity, c.capacity);
  }
}

TEST(GameView, ClubWithoutItsStadiumRecordShowsNone) {
  GameState game = sample_game();
  const GameView with_stadium = build_game_view(game);
  game.stadiums.clear();
  GameView without = build_game_view(game);
  EXPECT_FALSE(without.club.stadium.has_value());
  // With the stadium put back, the encoded replies are equal only if its absence changed nothing
  // else they carry.
  without.club.stadium = with_stadium.club.stadium;
  EXPECT_EQ(*reply_body(without), *reply_body(with_stadium));
}

TEST(GameView, HiddenValuesByDifficulty) {
  GameState game = sample_game();
  // 30: the user's own player; 32: in the user's U16 squad but his club is
  // unset; 31: in the senior squad but registered with the rival club.
  game.players[2].club.reset();
  game.players[1].club = 11;
  struct Case {
    Difficulty difficulty;
    std::uint64_t player;
    bool visible;
  };
  // Medium goes by the club a player is registered with, not by the squad he is in: 31 has club 11
  // and 32 has none, so both are hidden. Hard hides even the user's own player.
  const Case cases[] = {
      {Difficulty::Easy, 30, true},    {Difficulty::Easy, 31, true},    {Difficulty::Easy, 32, true},
      {Difficulty::Medium, 30, true},  {Difficulty::Medium, 31, false}, {Difficulty::Medium, 32, false},
      {Difficulty::Hard, 30, false},   {Difficulty::Hard, 31, false},   {Difficulty::Hard, 32, false},
  };
  for (const Case& c : cases) {
    game.difficulty = c.difficulty;
    const GameView view = build_game_view(game);
    const PlayerView* card = card_of(view, c.player);
    ASSERT_NE(card, nullptr);
    const Player& player = *find_by_id(game.players, c.player);
    EXPECT_EQ(card->potential.has_value(), c.visible) << c.player;
    EXPECT_EQ(card->talent_level.has_value(), c.visible);
    EXPECT_EQ(card->morale.has_value(), c.visible);
    // The three values above are left empty when hidden, but this is a plain flag: hidden reads as
    // false, just like a player without the talent.
    EXPECT_EQ(card->distinct_talent, c.visible && player.distinct_talent);
    EXPECT_EQ(card->condition, player.condition);
    if (c.visible) {
      EXPECT_EQ(card->potential, player.potential_ability);
    }
  }
}

TEST(GameView, PlayerCardOverallAttributesAndInjury) {
  GameState game = sample_game();
  Player& player = game.players[0];
  player.position = Position::CentralForward;
  player.attributes = all_attributes(55);
  player.current_ability = 60;
  // The player is fit again on injured_until_day itself, so today's date means no injury. Today
  // plus 3, set further down, gives return_in_days = 3.
  player.injured_until_day = game.day;
  PlayerView card = player_view(game, player);
  // Attributes of 55 and an ability of 60 both count: 58 agrees with their mean, 57.5, rounded up.
  EXPECT_EQ(card.overall, 58);
  EXPECT_EQ(card.position, "CF");
  EXPECT_EQ(card.name, "Åsa Okonkwo-Lindqvist");
  EXPECT_FALSE(card.injured);
  EXPECT_FALSE(card.return_in_days.has_value());
  EXPECT_EQ(card.attributes.size(), 11u);
  EXPECT_FALSE(card.attributes.contains("goalkeeping"));

  player.injured_until_day = game.day + 3;
  player.attributes = all_attributes(0);
  player.current_ability = 0;
  player.position = Position::Goalkeeper;
  card = player_view(game, player);
  EXPECT_EQ(card.overall, 1);
  EXPECT_TRUE(card.injured);
  EXPECT_EQ(card.return_in_days, 3u);
  EXPECT_EQ(card.attributes.size(), 12u);
  EXPECT_EQ(card.attributes.begin()->first, "composure");
}

TEST(GameView, SquadsComeSeniorFirstWithPlayersByOverall) {
  GameState game = sample_game();
  game.clubs[0].teams = {u16_team, 99, senior_team, 22};
  // Three senior players: 71, then two of 70 in squad order.
  game.teams[0].players = {30, 35, 31};
  Player extra = game.players[0];
  extra.id = 35;
  game.players.push_back(extra);
  // Equal attributes and ability make the overall that same number, so the sort key is known: 71
  // leads, and the tie at 70 keeps 30 before 31 as in the squad list.
  for (auto [id, ability] : {std::pair{30, 70}, {35, 71}, {31, 70}}) {
    Player& p = *find_by_id(game.players, static_cast<std::uint64_t>(id));
    p.position = Position::CentralMidfielder;
    p.attributes = all_attributes(static_cast<std::uint8_t>(ability));
    p.current_ability = static_cast<std::uint8_t>(ability);
  }
  const GameView view = build_game_view(game);
  ASSERT_EQ(view.squads.size(), 3u);
  EXPECT_EQ(view.squads[0].level, "senior");
  EXPECT_EQ(view.squads[1].level, "u16");
  EXPECT_EQ(view.squads[2].level, "u14");
  std::vector<std::uint64_t> order;
  for (const PlayerView& card : view.squads[0].players) order.push_back(card.id);
  EXPECT_EQ(order, (std::vector<std::uint64_t>{35, 30, 31}));
  EXPECT_EQ(view.squads[0].tactics.mentality, "attacking");
  EXPECT_EQ(view.squads[0].tactics.positions.size(), 3u);
  EXPECT_TRUE(view.squads[2].players.empty());
}

TEST(GameView, FacilityCardsInKindOrderWithLevelsAndCosts) {
  GameState game = sample_game();
  // Two records are training pitches, at levels 4 and 1, and the single card for that kind shows
  // 4. A kind without a record still gets a card at level 0, and id 999, which matches no
  // facility, is passed over.
  game.facilities = {{70, FacilityKind::MedicalCentre, 5}, {71, FacilityKind::TrainingPitches, 4},
                     {72, FacilityKind::GymStrength, 0}, {73, FacilityKind::TrainingPitches, 1}};
  game.clubs[0].facilities = {70, 71, 72, 73, 999};
  const std::vector<FacilityView> cards = build_game_view(game).facilities;
  struct Expected {
    std::string kind;
    std::string name;
    std::uint8_t level;
    std::optional<std::int64_t> cost;
  };
  const Expected expected[] = {
      {"training_pitches", "Training Pitches", 4, 1'250'000}, {"youth_academy", "Youth Academy", 0, 50'000},
      {"medical_centre", "Medical Centre", 5, std::nullopt},  {"gym_strength", "Gym & Strength Centre", 0, 50'000},
      {"analytics_dept", "Analytics Department", 0, 50'000}, {"scouting_office", "Scouting Office", 0, 50'000},
  };
  ASSERT_EQ(cards.size(), 6u);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i].kind, expected[i].kind);
    EXPECT_EQ(cards[i].name, expected[i].name);
    EXPECT_EQ(cards[i].level, expected[i].level) << expected[i].kind;
    EXPECT_EQ(cards[i].upgrade_cost, expected[i].cost) << expected[i].kind;
    EXPECT_EQ(cards[i].max_level, 5);
  }
  EXPECT_EQ(cards[5].effect, "More accurate scouting reports");
  // The cost is 50'000 times the square of the next level: level 2 gives 50'000 × 3 × 3 = 450'000.
  // Level 5 is the maximum, and level 6 beyond it must also have no cost.
  const std::optional<std::int64_t> costs[] = {50'000, 200'000, 450'000, 800'000, 1'250'000, std::nullopt,
                                               std::nullopt};
  for (std::uint8_t level = 0; level < 7; ++level) EXPECT_EQ(facility_upgrade_cost(level), costs[level]);
}

TEST(GameView, FixturesOfTheUsersTeamsByDayWithFallbackNames) {
  GameState game = sample_game();
  // Fixture 4 has none of the user's teams and is dropped; 3 has two of them and still appears
  // once. Rows go by day, and equal days keep stored order: 2, 5 on day 14, then 1, 3.
  game.fixtures = {
      Fixture{.id = 1, .competition = 82, .day = 21, .home = rival_team, .away = senior_team},
      Fixture{.id = 2, .competition = 999, .day = 14, .home = u16_team, .away = 77},
      Fixture{.id = 3, .competition = 82, .day = 21, .home = senior_team, .away = u16_team},
      Fixture{.id = 4, .competition = 82, .day = 7, .home = rival_team, .away = 77},
      Fixture{.id = 5, .competition = 82, .day = 14, .home = senior_team, .away = rival_team,
              .result = MatchResult{.home_goals = 3, .away_goals = 0}},
  };
  const std::vector<FixtureView> rows = build_game_view(game).fixtures;
  std::vector<std::uint64_t> ids;
  for (const FixtureView& row : rows) ids.push_back(row.match_id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 5, 1, 3}));
  EXPECT_EQ(rows[0].competition, "");
  EXPECT_EQ(rows[0].away_name, "TBD");
  EXPECT_EQ(rows[0].away_color, "#666");
  EXPECT_EQ(rows[0].home_name, "Harbour Town Athletic");
  EXPECT_FALSE(rows[0].played);
  EXPECT_FALSE(rows[0].home_goals.has_value());
  EXPECT_TRUE(rows[1].played);
  EXPECT_EQ(rows[1].home_goals, 3);
  EXPECT_EQ(rows[1].away_goals, 0);
  for (const FixtureView& row : rows) EXPECT_TRUE(row.is_player);
  EXPECT_EQ(team_club_name(game, 77), "TBD");
  EXPECT_EQ(team_club_color(game, rival_team), "#000000");
}

// Days count again from each season's start, and a season end clears only the results of the
// competition it restarts: the results kept from an earlier season come first, so the last
// played rows are the latest matches. Fixtures stored as a new game and the draft store them.
// A gateway played at the first try shares the U14 league's season and days; one played again,
// by a U16 side made after its team (the founding side was made before it), comes after it.
TEST(GameView, ResultsKeptFromAnEarlierSeasonComeBeforeThoseOfTheSeasonUnderWay) {
  constexpr std::uint64_t u14_league = 81;
  constexpr std::uint64_t division = 82;
  constexpr std::uint64_t u14_team = 22;
  // Ids show what was made first: 20 is below the U16 team's 21, while later_player's 32 is above
  // it. The player rated in a gateway result thus tells which side played it.
  constexpr std::uint64_t founding_player = u16_team - 1;
  constexpr std::uint64_t later_player = 32;
  const std::map<std::uint64_t, std::uint64_t> own_team = {
      {gateway, u16_team}, {u14_league, u14_team}, {division, senior_team}};
  struct Listed {
    std::uint64_t id;
    std::uint64_t competition;
    std::uint32_t day;
    bool played;
  };
  const std::vector<Listed> gateway_season = {{1, gateway, 14, true},   {2, gateway, 21, true},
                                              {3, gateway, 28, true},   {4, gateway, 35, false},
                                              {5, u14_league, 7, true}, {6, u14_league, 84, true}};
  const std::vector<Listed> senior_season = {{1, gateway, 7, true},    {2, gateway, 84, true},
                                             {3, u14_league, 14, true}, {4, u14_league, 84, true},
                                             {5, division, 14, true},   {6, division, 21, true},
                                             {7, division, 28, false}};
  struct Case {
    std::string_view name;
    Phase phase;
    std::uint32_t season_index;
    std::uint64_t gateway_player;
    std::vector<Listed> fixtures;
    std::vector<std::uint64_t> order;
  };
  // The games in the first two cases differ only in season index and rated player, as do those in
  // the last two. After a retry, U14 matches 5 and 6 come first although day 84 is later than the
  // gateway's day 14. After a first try the youth leagues merge by day. The division follows both,
  // despite its early days.
  const Case cases[] = {
      {"the first season's U14 league before a retried gateway", Phase::YouthGateway, 1, later_player,
       gateway_season, {5, 6, 1, 2, 3, 4}},
      {"the first season by day alone", Phase::YouthGateway, 0, founding_player, gateway_season,
       {5, 1, 2, 3, 4, 6}},
      {"a first try's youth leagues by day before the division", Phase::Senior, 0, founding_player, senior_season,
       {1, 3, 2, 4, 5, 6, 7}},
      {"a retry's U14 league, then its gateway, then the division", Phase::Senior, 1, later_player, senior_season,
       {3, 4, 1, 2, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    GameState game = sample_game();
    game.phase = c.phase;
    game.season_index = c.season_index;
    game.day = 30;
    game.fixtures.clear();
    for (const Listed& listed : c.fixtures) {
      game.fixtures.push_back(Fixture{.id = listed.id, .competition = listed.competition, .day = listed.day,
                                      .home = own_team.at(listed.competition), .away = rival_team});
      if (!listed.played) continue;
      game.fixtures.back().result = MatchResult{};
      if (listed.competition == gateway) game.fixtures.back().result->ratings = {{c.gateway_player, 6.5F}};
    }
    std::vector<std::uint64_t> order;
    for (const FixtureView& row : build_game_view(game).fixtures) order.push_back(row.match_id);
    EXPECT_EQ(order, c.order) << c.name;
  }
}

TEST(GameView, LeagueTableOrderPositionAndPresence) {
  GameState game = sample_game();
  // Points decide first, so 9 leads and 3 comes last. Teams 24 and 25 are level in every column
  // and keep the order of these rows.
  game.standings[0].rows = {
      {.team = 24, .played = 3, .goals_for = 10, .goals_against = 12, .points = 4},
      {.team = senior_team, .played = 3, .goals_for = 2, .goals_against = 5, .points = 3},
      {.team = 25, .played = 3, .goals_for = 10, .goals_against = 12, .points = 4},
      {.team = rival_team, .played = 3, .goals_for = 9, .goals_against = 1, .points = 9},
  };
  LeagueView league = *build_game_view(game).league;
  EXPECT_EQ(league.name, "Veldish Primary Division");
  std::vector<std::uint64_t> order;
  for (const TableRowView& row : league.table) order.push_back(row.team_id);
  EXPECT_EQ(order, (std::vector<std::uint64_t>{rival_team, 24, 25, senior_team}));
  EXPECT_EQ(league.table[1].gd, -2);
  EXPECT_EQ(league.table[1].name, "TBD");
  EXPECT_EQ(league.player_position, 4u);
  EXPECT_TRUE(league.table[3].is_player);
  EXPECT_FALSE(league.table[0].is_player);

  game.player_team_senior.reset();
  EXPECT_FALSE(build_game_view(game).league->player_position.has_value());

  // The U14 league shows only in the youth phase.
  EXPECT_FALSE(build_game_view(game).u14.has_value());
  game.phase = Phase::YouthGateway;
  const LeagueView u14 = *build_game_view(game).u14;
  EXPECT_EQ(u14.name, "Regional U14 Development League");
  EXPECT_TRUE(u14.table.empty());
  EXPECT_FALSE(u14.player_position.has_value());
  game.primary_division = 999;
  EXPECT_EQ(build_game_view(game).league->name, "");
}

TEST(GameView, GoalDifferenceIsSignedAndWide) {
  GameState game = sample_game();
  // The true differences, −4'000'000'000 and 3'999'999'999, do not fit in 32 bits, so the view
  // holds them at the limits. Wrapped 32-bit arithmetic would give 294'967'296 and −294'967'297,
  // with the signs reversed.
  game.standings[0].rows = {{.team = senior_team, .goals_for = 0, .goals_against = 4'000'000'000u},
                            {.team = rival_team, .goals_for = 4'000'000'000u, .goals_against = 1}};
  const LeagueView league = *build_game_view(game).league;
  EXPECT_EQ(league.table[0].gd, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(league.table[1].gd, std::numeric_limits<std::int32_t>::min());
}

TEST(GameView, GameWithoutTheUsersClubStillHasAView) {
  GameState game = sample_game();
  // With an id that matches no club, what hangs on the club comes out empty or zero. The six
  // facility cards and the league table remain, and the reply must still encode.
  game.player_club = 12345;
  const GameView view = build_game_view(game);
  EXPECT_EQ(view.club.name, "");
  EXPECT_FALSE(view.club.stadium.has_value());
  EXPECT_EQ(view.finance.balance, 0);
  EXPECT_TRUE(view.finance.ledger.empty());
  EXPECT_TRUE(view.squads.empty());
  EXPECT_TRUE(view.fixtures.empty());
  ASSERT_EQ(view.facilities.size(), 6u);
  for (const FacilityView& card : view.facilities) EXPECT_EQ(card.level, 0);
  EXPECT_FALSE(view.league->table[0].is_player);
  EXPECT_TRUE(reply_body(view).has_value());
}

}  // namespace
}  // namespace veldmark
