/*
 * Drives the calendar through small hand-made schedules and checks three things after a step: the
 * day reached, which fixtures got a result, and the message shown. Day, Week and ToMatch move
 * towards the user's next match and stop there unplayed, while Play runs that matchday, or closes
 * the season when the user has no match left. The competitions in play, which depend on the phase,
 * decide which fixtures count. Further tests cover the parsing of mode names, the wording of
 * results and the shift of injury dates when the calendar jumps.
 */
#include "rules/advance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/advance_matchday.h"
#include "rules/computer_fixtures.h"
#include "rules/season_world.h"

namespace veldmark {
namespace {

using Ids = std::vector<std::uint64_t>;
using testing::played_fixtures;

// After lower-casing, the whole text has to match. Nothing is trimmed and no prefix is accepted,
// so " day" and "days" both end up as Play, like any unknown word.
TEST(ParseAdvanceMode, LowerCasesFirstAndFallsBackToPlay) {
  const std::pair<std::string, AdvanceMode> cases[] = {
      {"day", AdvanceMode::Day},
      {"DAY", AdvanceMode::Day},
      {"week", AdvanceMode::Week},
      {"WEEK", AdvanceMode::Week},
      {"Week", AdvanceMode::Week},
      {"WEE\xE2\x84\xAA", AdvanceMode::Week},  // the Kelvin sign lower-cases to k
      {"match", AdvanceMode::ToMatch},
      {"tomatch", AdvanceMode::ToMatch},
      {"to_match", AdvanceMode::ToMatch},
      {"To_Match", AdvanceMode::ToMatch},
      {"play", AdvanceMode::Play},
      {"", AdvanceMode::Play},
      {" day", AdvanceMode::Play},
      {"to match", AdvanceMode::Play},
      {"days", AdvanceMode::Play},
  };
  for (const auto& [text, mode] : cases) {
    EXPECT_EQ(parse_advance_mode(text), mode) << '"' << text << '"';
  }
}

TEST(CompetitionsInPlay, FollowThePhase) {
  struct Case {
    const char* name;
    Phase phase;
    bool draft_open;
    bool gateway_set;
    Ids expected;
  };
  // The open draft matters only in the gateway phase, where it empties the list; the senior case
  // has it open too and still yields the division. The gateway comes before the U14 league in the
  // expected order.
  const Case cases[] = {
      {"gateway and U14 league", Phase::YouthGateway, false, true, {testing::gateway, testing::u14_league}},
      {"only the U14 league exists", Phase::YouthGateway, false, false, {testing::u14_league}},
      {"none once the draft is open", Phase::YouthGateway, true, true, {}},
      {"the Primary Division", Phase::Senior, true, true, {testing::division}},
      {"none when failed", Phase::Failed, false, true, {}},
  };
  for (const Case& c : cases) {
    GameState game = testing::gateway_world().game;
    // Set for every case, so the gateway and failed rows also show that an existing Primary
    // Division is ignored outside the senior phase.
    game.primary_division = testing::division;
    game.phase = c.phase;
    game.founder_draft_available = c.draft_open;
    if (!c.gateway_set) game.gateway_competition.reset();
    EXPECT_EQ(competitions_in_play(game), c.expected) << c.name;
  }
  GameState senior = testing::senior_world().game;
  senior.primary_division.reset();
  EXPECT_TRUE(competitions_in_play(senior).empty());
}

// The senior league of four with the user's team 1: rivals meet on day 5,
// the user plays on days 10, 17 and 24.
class Calendar : public ::testing::Test {
 protected:
  // Fixture 50 lies two days before the current day 7 and is still open. It is overdue, and the
  // tests below expect the next advance to play it first.
  void SetUp() override {
    world.fixture(50, testing::division, 5, 2, 3);
    world.fixture(51, testing::division, 10, 1, 2);
    world.fixture(52, testing::division, 10, 3, 4);
    world.fixture(53, testing::division, 17, 4, 1);
    world.fixture(54, testing::division, 17, 2, 3);
    world.fixture(55, testing::division, 24, 1, 3);
    world.game.day = 7;
  }

  AdvanceResult advance(AdvanceMode mode) { return advance_calendar(world.game, rng, mode); }

  testing::WorldBuilder world = testing::senior_world();
  GameRng rng{0xca1e};
};

// A full week would lead from day 7 to 14, but the user's match on day 10 cuts it short. Fixture
// 52, a rival match on that same day, also stays open until the matchday is played.
TEST_F(Calendar, WeekStopsOnTheMatchdayThreeDaysAhead) {
  const AdvanceResult result = advance(AdvanceMode::Week);
  EXPECT_EQ(result.message, "Matchday reached — set your tactics, then play your match.");
  EXPECT_FALSE(result.played_match_id.has_value());
  EXPECT_EQ(world.game.day, 10u);
  // The rivals' day-5 match is played; the matchday itself is not.
  EXPECT_EQ(played_fixtures(world.game), Ids{50});
}

// The week in the message is the day divided by 7, rounded down: 9 ÷ 7 = 1.
TEST_F(Calendar, DayMovesOneDayTowardsTheMatch) {
  world.game.day = 8;
  const AdvanceResult result = advance(AdvanceMode::Day);
  EXPECT_EQ(result.message, "Advanced to week 1 (day 9).");
  EXPECT_EQ(world.game.day, 9u);
  EXPECT_EQ(played_fixtures(world.game), Ids{50});
}

// Ten days pass in one call, from 0 to 10, so this mode is not bound by the seven days of a week.
TEST_F(Calendar, ToMatchAlwaysStopsOnTheMatchday) {
  world.game.day = 0;
  const AdvanceResult result = advance(AdvanceMode::ToMatch);
  EXPECT_EQ(result.message, "Matchday reached — set your tactics, then play your match.");
  EXPECT_EQ(world.game.day, 10u);
  EXPECT_EQ(played_fixtures(world.game), Ids{50});
}

// Day 1 + 7 = 8 falls before the match on day 10. The end day is included here: rival fixture 56
// on day 8 is played, unlike rival fixtures on a matchday of the user.
TEST_F(Calendar, WeekShortOfTheMatchNamesTheWeek) {
  world.game.day = 1;
  world.fixture(56, testing::division, 8, 3, 4);
  EXPECT_EQ(advance(AdvanceMode::Week).message, "Advanced to week 1 (day 8).");
  EXPECT_EQ(world.game.day, 8u);
  EXPECT_EQ(played_fixtures(world.game), (Ids{50, 56}));
}

TEST_F(Calendar, OnTheMatchdayOnlyPlayMovesOn) {
  world.game.day = 10;
  for (const AdvanceMode mode : {AdvanceMode::Day, AdvanceMode::Week, AdvanceMode::ToMatch}) {
    // Comparing the whole state and the generator shows that a refused advance has no side effect,
    // not even a spent draw.
    const GameState before = world.game;
    const GameRng rng_before = rng;
    EXPECT_EQ(advance(mode).message, "You have a match today — play it.");
    EXPECT_EQ(world.game, before);
    EXPECT_EQ(rng.state, rng_before.state);
  }
}

// While fixture 51 is being played live, Play must not simulate it as well, or the match would get
// a second, unrelated result. The call returns with the state untouched.
TEST_F(Calendar, PlayWaitsWhileTheUsersMatchIsLive) {
  world.game.day = 10;
  world.game.live_match = LiveMatch{.fixture_id = 51};
  const GameState before = world.game;
  const AdvanceResult result = advance(AdvanceMode::Play);
  EXPECT_EQ(result.message, "You have a match today — play it.");
  EXPECT_FALSE(result.played_match_id.has_value());
  EXPECT_EQ(world.game, before);
  EXPECT_TRUE(played_fixtures(world.game).empty());
}

TEST_F(Calendar, WithoutAUserFixtureTheCalendarRunsToTheLastFixtureDay) {
  std::erase_if(world.game.fixtures, [](const Fixture& f) { return f.home == 1 || f.away == 1; });
  world.fixture(56, testing::division, 30, 3, 4);

  // Both modes start from the same state, so the week runs on copies of world and generator. It
  // ends on day 14 and plays 50 and 52; ToMatch, with no user match to stop at, goes on to day 30.
  testing::WorldBuilder by_week = world;
  GameRng week_rng = rng;
  EXPECT_EQ(advance_calendar(by_week.game, week_rng, AdvanceMode::Week).message, "Advanced to week 2 (day 14).");
  EXPECT_EQ(played_fixtures(by_week.game), (Ids{50, 52}));

  EXPECT_EQ(advance(AdvanceMode::ToMatch).message, "Advanced to week 4 (day 30).");
  EXPECT_EQ(world.game.day, 30u);
  EXPECT_EQ(played_fixtures(world.game), (Ids{50, 52, 54, 56}));
}

TEST_F(Calendar, PlayRunsTheWholeMatchdayInItsDrawOrder) {
  // Rebuilds the matchday by hand from an equal state and generator. Overdue fixture 50 comes
  // first, then the user's match 51, rival match 52, the daily tick and last the development pass.
  // All of them draw from one generator, so swapping two steps would change results and the final
  // state.
  GameState expected = world.game;
  GameRng expected_rng = rng;
  simulate_fixtures_until(expected, expected_rng, Ids{testing::division}, Ids{1}, 9, 10);
  expected.day = 10;
  play_ai_fixture(expected, 51, expected_rng);
  play_ai_fixture(expected, 52, expected_rng);
  daily_tick(expected, expected_rng, 10);
  development_pass(expected, expected_rng);

  const AdvanceResult result = advance(AdvanceMode::Play);
  EXPECT_EQ(world.game, expected);
  EXPECT_EQ(rng.state, expected_rng.state);
  EXPECT_EQ(played_fixtures(world.game), (Ids{50, 51, 52}));
  ASSERT_EQ(result.played_match_id, std::optional<std::uint64_t>{51});
  const MatchResult& played = *world.game.fixtures[1].result;
  EXPECT_EQ(result.message, matchday_message(world.game, 51, played.home_goals, played.away_goals, 1));
}

// Catching up on earlier fixtures needs the day before the matchday, and in unsigned arithmetic 0
// − 1 wraps to a huge number. Fixture 62 on day 3 guards against that: it must stay open.
TEST_F(Calendar, PlayOnDayZeroLooksAtNoEarlierDay) {
  world.game.fixtures.clear();
  world.fixture(60, testing::division, 0, 1, 2);
  world.fixture(61, testing::division, 0, 3, 4);
  world.fixture(62, testing::division, 3, 2, 3);
  world.game.day = 0;
  const AdvanceResult result = advance(AdvanceMode::Play);
  EXPECT_EQ(world.game.day, 0u);
  EXPECT_EQ(result.played_match_id, std::optional<std::uint64_t>{60});
  EXPECT_EQ(played_fixtures(world.game), (Ids{60, 61}));
}

// The phase is checked ahead of the schedule: the fixtures are still open, yet neither mode plays
// one or moves the day.
TEST_F(Calendar, FailedProjectChangesNothing) {
  world.game.phase = Phase::Failed;
  const GameState before = world.game;
  for (const AdvanceMode mode : {AdvanceMode::Day, AdvanceMode::Play}) {
    const AdvanceResult result = advance(mode);
    EXPECT_EQ(result.message, "The club project has ended.");
    EXPECT_FALSE(result.played_match_id.has_value());
  }
  EXPECT_EQ(world.game, before);
}

// Two different endings: with no competition in play there is only a closing message, while a
// competition whose fixtures are all played rolls over into a new season, with season_index at 1
// and the results cleared.
TEST_F(Calendar, NothingLeftToPlayEndsTheSeason) {
  world.game.primary_division.reset();
  EXPECT_EQ(advance(AdvanceMode::Play).message, "Season complete.");

  world.game.primary_division = testing::division;
  for (Fixture& fixture : world.game.fixtures) fixture.result = MatchResult{};
  const AdvanceResult result = advance(AdvanceMode::Week);
  EXPECT_TRUE(result.message.ends_with(" A new season begins.")) << result.message;
  EXPECT_EQ(world.game.season_index, 1u);
  EXPECT_TRUE(played_fixtures(world.game).empty());
}

// Play differs here from ToMatch, which would go on through the rival fixtures. With no match of
// the user left it closes the season at once, even though 50, 52 and 54 are still open.
TEST_F(Calendar, PlayWithoutAUserFixtureEndsTheSeason) {
  std::erase_if(world.game.fixtures, [](const Fixture& f) { return f.home == 1 || f.away == 1; });
  const AdvanceResult result = advance(AdvanceMode::Play);
  EXPECT_TRUE(result.message.ends_with(" A new season begins.")) << result.message;
  // Nothing was played: the open rival fixtures just start again.
  EXPECT_TRUE(played_fixtures(world.game).empty());
  EXPECT_EQ(world.game.day, 7u);
}

// The Youth Gateway: U16 team 1 against team 3, U14 team 2 against team 4.
class GatewayCalendar : public ::testing::Test {
 protected:
  AdvanceResult play() { return advance_calendar(world.game, rng, AdvanceMode::Play); }

  testing::WorldBuilder world = testing::gateway_world();
  GameRng rng{0x9a7e};
};

// Both youth teams play on day 7 and both fixtures get a result, but the id and the message come
// from the U16 match alone.
TEST_F(GatewayCalendar, TheU16MatchGivesTheMessageAndTheMatchId) {
  world.fixture(60, testing::gateway, 7, 1, 3);
  world.fixture(61, testing::gateway, 14, 3, 1);
  world.fixture(70, testing::u14_league, 7, 2, 4);
  const AdvanceResult result = play();
  ASSERT_EQ(result.played_match_id, std::optional<std::uint64_t>{60});
  const MatchResult& played = *world.game.fixtures[0].result;
  EXPECT_EQ(result.message, matchday_message(world.game, 60, played.home_goals, played.away_goals, 1));
  EXPECT_EQ(played_fixtures(world.game), (Ids{60, 70}));
}

// The U14 match on day 7 sets the matchday, since it comes before the U16 match on day 14. The id
// stays empty although a match was played, so callers can't read an empty id as a day without
// football.
TEST_F(GatewayCalendar, AU16ByeReportsTheU14Match) {
  world.fixture(61, testing::gateway, 14, 3, 1);
  world.fixture(70, testing::u14_league, 7, 2, 4);
  const AdvanceResult result = play();
  EXPECT_FALSE(result.played_match_id.has_value());
  const MatchResult& played = *world.game.fixtures[1].result;
  EXPECT_EQ(result.message,
            "(U16 bye) U14s: " + matchday_message(world.game, 70, played.home_goals, played.away_goals, 2));
}

// Team 5 also belongs to the user's club, so its fixture on day 7 makes a matchday although teams
// 1 and 2 are both idle. With neither to report on, the message falls back to the bye, in week 7 ÷
// 7 = 1.
TEST_F(GatewayCalendar, AnotherTeamOfTheClubSetsTheMatchday) {
  testing::add_club_team(world, 5, testing::user_club, TeamLevel::U16);
  world.fixture(59, testing::gateway, 7, 5, 3);
  world.fixture(61, testing::gateway, 14, 3, 1);
  world.fixture(70, testing::u14_league, 21, 2, 4);
  const AdvanceResult result = play();
  EXPECT_FALSE(result.played_match_id.has_value());
  EXPECT_EQ(result.message, "A matchday passes. Your side had a bye in week 1.");
  EXPECT_EQ(world.game.day, 7u);
}

// The U14 match on day 14 is still open and doesn't delay the verdict. The simulated result may
// add to the 18 points set here, so the text is compared at its start and end and the total is
// left out.
TEST_F(GatewayCalendar, TheLastU16GameBringsTheVerdict) {
  world.fixture(60, testing::gateway, 7, 1, 3);
  world.fixture(70, testing::u14_league, 14, 2, 4);
  world.game.standings[0].rows[0].points = 18;
  const AdvanceResult result = play();
  const MatchResult& played = *world.game.fixtures[0].result;
  const std::string matchday = matchday_message(world.game, 60, played.home_goals, played.away_goals, 1);
  EXPECT_TRUE(result.message.starts_with(matchday + " Gateway PASSED with ")) << result.message;
  EXPECT_TRUE(result.message.ends_with("/18 points. The Founder Draft is unlocked.")) << result.message;
  EXPECT_TRUE(world.game.founder_draft_available);
  // From now on nothing is in play, and every advance says so.
  EXPECT_EQ(play().message, "The Youth Gateway is complete. The Founder Draft awaits — build your senior squad.");
}

TEST(MatchdayMessage, TellsTheResultFromTheUsersSide) {
  testing::WorldBuilder world = testing::senior_world(3);
  world.team(6, 99, testing::full_squad(50));  // club 99 does not exist
  world.fixture(90, testing::division, 10, 1, 2);
  world.fixture(91, testing::division, 10, 3, 1);
  world.fixture(92, testing::division, 10, 1, 6);
  world.fixture(93, testing::division, 10, 77, 1);  // team 77 does not exist
  struct Case {
    std::uint64_t fixture;
    std::uint8_t home_goals, away_goals;
    const char* text;
  };
  // The user's goals come first whatever the venue: fixture 91 ending 0-2 reads "2-0 away". A
  // missing club or team becomes "opponents", and an unknown fixture id gives an empty text.
  const Case cases[] = {
      {90, 2, 1, "Harbour FC beat Club 2 2-1 at home."},
      {90, 0, 0, "Harbour FC drew with Club 2 0-0 at home."},
      {90, 1, 3, "Harbour FC lost to Club 2 1-3 at home."},
      {91, 0, 2, "Harbour FC beat Club 3 2-0 away."},
      {91, 3, 0, "Harbour FC lost to Club 3 0-3 away."},
      {91, 1, 1, "Harbour FC drew with Club 3 1-1 away."},
      {92, 4, 0, "Harbour FC beat opponents 4-0 at home."},
      {93, 0, 1, "Harbour FC beat opponents 1-0 away."},
      {4242, 1, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchday_message(world.game, c.fixture, c.home_goals, c.away_goals, 1), c.text) << c.fixture;
  }
  // The user's own club has no substitute word. If it isn't found its name is left empty, which is
  // why the sentence begins with a space.
  world.game.player_club = 4242;
  EXPECT_EQ(matchday_message(world.game, 90, 2, 1, 1), " beat Club 2 2-1 at home.");
}

// Day 273 late in a season; the next one starts on day 14.
TEST(MoveCalendar, InjuriesKeepTheirTimeLeftWhenTheCalendarGoesBack) {
  testing::WorldBuilder world = testing::senior_world(1);
  world.game.day = 273;
  world.player(101).injured_until_day = 283;  // 10 days left
  world.player(102).injured_until_day = 200;  // healed long ago
  world.player(103).injured_until_day = 10;   // healed, and before the new day
  world.player(104).injured_until_day = 0;
  // The results fit the smaller of the old return day and the new day plus the days left. For 283
  // that is 14 + 10 = 24, for 200 it is 14 + 0 = 14, while 10 and 0 are already smaller and stay.
  // Without the shift, player 102 would be out again until day 200.
  move_calendar_to(world.game, 14);
  EXPECT_EQ(world.game.day, 14u);
  EXPECT_EQ(world.player(101).injured_until_day, 24u);
  EXPECT_EQ(world.player(102).injured_until_day, 14u);
  EXPECT_EQ(world.player(103).injured_until_day, 10u);
  EXPECT_EQ(world.player(104).injured_until_day, 0u);

  // Forward the return days stay as they are.
  move_calendar_to(world.game, 20);
  // On day 20 the player has four days left instead of ten: moving forward uses up recovery time,
  // and only a jump back preserves it.
  EXPECT_EQ(world.player(101).injured_until_day, 24u);
}

}  // namespace
}  // namespace veldmark
