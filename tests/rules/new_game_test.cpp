/*
 * Generates whole new games from a set of options and checks the resulting state down to single
 * ids, texts and random draws. The club name or an explicit seed fixes the world seed, named
 * random streams derive from it, and records take their ids from one running counter. Some tests
 * rebuild part of the world from the same stream and compare it with the generated one, so the
 * order of creation and of draws is itself under test. Another saves games and loads them back to
 * check that nothing is lost.
 */
#include "rules/new_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "json/utf8.h"
#include "rules/kept_text.h"
#include "rules/starting_countries.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "sim/rng_support.h"
#include "sim/seeds.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

// The seed stays unset here, so the world seed is hashed from the club name and two calls with the
// same name still give the same world.
NewGameOptions options(std::string club_name, std::string country = "Nederland",
                       Difficulty difficulty = Difficulty::Medium) {
  return {.club_name = std::move(club_name), .country = std::move(country), .difficulty = difficulty};
}

// Every option given and well-formed: the setup generator draws nothing
// before the first squad.
NewGameOptions full_options() {
  NewGameOptions chosen = options("Harbour City Rovers");
  chosen.primary_color = "#123abc";
  chosen.secondary_color = "#FEDCBA";
  chosen.city = "Dockside";
  chosen.founder_background = "Wealthy Dreamer";
  chosen.seed = 77;
  return chosen;
}

std::vector<std::uint64_t> ids_of(const auto& records) {
  std::vector<std::uint64_t> ids;
  for (const auto& record : records) ids.push_back(record.id);
  return ids;
}

// Both ends are included: 50 to 55 gives six ids. A first above last gives an empty list.
std::vector<std::uint64_t> id_range(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> ids;
  for (std::uint64_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// The counter gives 1 to the country, 2 to the club, 3 to the stadium, 4 to 25 to the U16 players
// and only then 26 to their team; the U14 side repeats this with 27 to 48 and 49. An extra record
// anywhere in the sequence would shift the ids after it, and with them the fixed ids used in the
// other tests.
TEST(NewGame, IdsFollowTheStepsAndTheCounterEndsAt782) {
  for (const CountryTemplate& country : starting_countries()) {
    const GameState game = generate_new_game(options("Harbour City Rovers", country.name));
    EXPECT_EQ(game.country.id, 1u);
    EXPECT_EQ(game.player_club, 2u);
    EXPECT_EQ(game.stadiums.at(0).id, 3u);
    EXPECT_EQ(game.player_team_u16, 26u);
    EXPECT_EQ(game.player_team_u14, 49u);
    EXPECT_EQ(ids_of(game.facilities), id_range(50, 55));
    EXPECT_EQ(ids_of(game.staff), id_range(56, 59));
    EXPECT_EQ(game.gateway_competition, 60u);
    EXPECT_EQ(game.u14_competition, 61u);
    EXPECT_EQ(ids_of(game.competitions), id_range(60, 61));

    std::vector<std::uint64_t> club_ids{2};
    std::vector<std::uint64_t> team_ids{26, 49};
    std::vector<std::uint64_t> player_ids = id_range(4, 25);
    for (const std::uint64_t id : id_range(27, 48)) player_ids.push_back(id);
    for (std::uint64_t i = 0; i < 12; ++i) {
      const std::uint64_t club = 62 + 47 * i;  // club, 22 players, team, 22 players, team
      club_ids.push_back(club);
      team_ids.push_back(club + 23);
      team_ids.push_back(club + 46);
      for (const std::uint64_t id : id_range(club + 1, club + 22)) player_ids.push_back(id);
      for (const std::uint64_t id : id_range(club + 24, club + 45)) player_ids.push_back(id);
    }
    // The last rival has i = 11, so its club is 62 + 47 * 11 = 579 and its teams are 602 and 625.
    // The fixtures follow directly at 626.
    EXPECT_EQ(club_ids.back() + 46, 625u);
    EXPECT_EQ(ids_of(game.clubs), club_ids);
    EXPECT_EQ(ids_of(game.teams), team_ids);
    EXPECT_EQ(ids_of(game.players), player_ids);
    EXPECT_EQ(ids_of(game.fixtures), id_range(626, 781));
    EXPECT_EQ(game.ids.next, 782u);
  }
}

TEST(NewGame, WorldHoldsThirteenClubsTwentySixTeamsAnd572Players) {
  const GameState game = generate_new_game(options("Harbour City Rovers", "Iberia"));
  ASSERT_EQ(game.clubs.size(), 13u);
  ASSERT_EQ(game.teams.size(), 26u);
  ASSERT_EQ(game.players.size(), 572u);

  // Every club has its U16 side and then its U14 side, 22 players each, and
  // every player belongs to exactly the team that lists him.
  std::map<std::uint64_t, std::uint64_t> team_of;
  // The first pass records which team lists each player; the second pass below checks the player's
  // own team field against it.
  for (const Club& club : game.clubs) {
    ASSERT_EQ(club.teams.size(), 2u) << club.name;
    for (std::size_t k = 0; k < 2; ++k) {
      const Team* team = find_by_id(game.teams, club.teams[k]);
      ASSERT_NE(team, nullptr);
      EXPECT_EQ(team->club, club.id);
      EXPECT_EQ(team->level, k == 0 ? TeamLevel::U16 : TeamLevel::U14);
      EXPECT_EQ(team->tactics.formation, "4-3-3");
      EXPECT_EQ(team->tactics.mentality, Mentality::Balanced);
      EXPECT_TRUE(team->tactics.lineup.empty());
      ASSERT_EQ(team->players.size(), 22u);
      for (const std::uint64_t id : team->players) team_of[id] = team->id;
    }
  }
  // The 26 teams list 22 ids each, 572 in all, and the map keeps one entry per id, so a player
  // listed twice would make it smaller.
  ASSERT_EQ(team_of.size(), 572u);
  const NamingStyle& iberian = naming_style("Iberian");
  for (const Player& player : game.players) {
    const Team* team = find_by_id(game.teams, *player.team);
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team_of[player.id], team->id);
    EXPECT_EQ(player.club, team->club);
    EXPECT_EQ(player.country, 1u);
    EXPECT_FALSE(player.contract.has_value());
    const bool u14 = team->level == TeamLevel::U14;
    EXPECT_GE(player.age, u14 ? 13 : 15);
    EXPECT_LE(player.age, u14 ? 14 : 16);
    // Names come from the country's style, drawn after the whole squad.
    EXPECT_NE(std::ranges::find(iberian.first_names, player.first_name), iberian.first_names.end());
    EXPECT_NE(std::ranges::find(iberian.surnames, player.last_name), iberian.surnames.end());
  }
}

TEST(NewGame, YouthFixturesPlayThirteenRoundsOnDays7To91) {
  const GameState game = generate_new_game(options("Harbour City Rovers"));
  // Thirteen teams meeting once make 13 * 12 / 2 = 78 fixtures per competition, 156 for both. The
  // U16 fixtures are stored before the U14 ones, which is why 78 * c finds the start of each block
  // below.
  ASSERT_EQ(game.fixtures.size(), 156u);
  for (std::size_t c = 0; c < 2; ++c) {
    const std::uint64_t competition = 60 + c;
    const std::vector<TableRow>& rows = game.standings.at(c).rows;
    EXPECT_EQ(game.standings.at(c).competition, competition);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows.front().team, c == 0 ? game.player_team_u16 : game.player_team_u14);

    std::map<std::uint64_t, int> games;
    // Holds the teams already seen in each round; a failed insert means a team would play twice in
    // one round.
    std::map<std::uint32_t, std::set<std::uint64_t>> busy;
    std::set<std::pair<std::uint64_t, std::uint64_t>> met;
    for (std::size_t k = 0; k < 78; ++k) {
      const Fixture& fixture = game.fixtures[78 * c + k];
      EXPECT_EQ(fixture.competition, competition);
      EXPECT_LE(fixture.round, 12u);
      // Round 0 falls on day 7 and round 12 on day 7 * 12 + 7 = 91, one round a week.
      EXPECT_EQ(fixture.day, 7 * fixture.round + 7);
      EXPECT_FALSE(fixture.result.has_value());
      EXPECT_TRUE(busy[fixture.round].insert(fixture.home).second);
      EXPECT_TRUE(busy[fixture.round].insert(fixture.away).second);
      // Sorting the two ids makes home and away interchangeable, so a return match would count as
      // a second meeting and fail.
      EXPECT_TRUE(met.insert(std::minmax(fixture.home, fixture.away)).second);
      ++games[fixture.home];
      ++games[fixture.away];
    }
    // Rounds are at most 12 by the check above, so thirteen distinct rounds starting at 0 can only
    // be 0 to 12.
    EXPECT_EQ(busy.size(), 13u);
    EXPECT_EQ(busy.begin()->first, 0u);
    for (const auto& [round, teams] : busy) EXPECT_EQ(teams.size(), 12u) << "six matches, one team rests";
    for (const TableRow& row : rows) {
      EXPECT_EQ(games[row.team], 12) << "every team plays twelve games";
      // Nothing has been played yet, so every field but the team must still hold its default.
      EXPECT_EQ(row, TableRow{.team = row.team});
    }
  }
  EXPECT_EQ(game.fixtures.front().day, 7u);
  EXPECT_EQ(game.fixtures.back().day, 91u);
}

TEST(NewGame, ClubNameSeedHashesTheBytesAsGiven) {
  // With no bytes there is nothing to multiply, so the result is the start value
  // 0xcbf29ce484222325 xored with 0x5deece661234abcd, the same constant that closes the one-byte
  // case below.
  EXPECT_EQ(club_name_seed(""), 0x961c5282961688e8ULL);
  // The multiplier is 0x1000000001b3, not the FNV prime of the topic seeds.
  EXPECT_EQ(club_name_seed("a"), ((0xcbf29ce484222325ULL ^ 0x61) * 0x1000000001b3ULL) ^ 0x5deece661234abcdULL);
  EXPECT_NE(club_name_seed("Rovers"), club_name_seed(" Rovers"));
  EXPECT_NE(club_name_seed("Łódź"), club_name_seed("Lodz"));

  // The stored name is trimmed but the text behind the seed is not: both games call the club
  // Rovers, yet the leading blank changes the seed and with it the players.
  const GameState plain = generate_new_game(options("Rovers"));
  const GameState blank = generate_new_game(options(" Rovers"));
  EXPECT_EQ(plain.world_seed, club_name_seed("Rovers"));
  EXPECT_NE(plain.world_seed, blank.world_seed);
  EXPECT_EQ(plain.clubs.front().name, blank.clubs.front().name);
  EXPECT_NE(plain.players, blank.players);

  NewGameOptions seeded = options("Rovers");
  // Zero is a seed like any other. It must not be taken as no seed given, which would hash the
  // name instead.
  seeded.seed = 0;
  EXPECT_EQ(generate_new_game(seeded).world_seed, 0u);
}

TEST(NewGame, RivalQualityOffsetsClimbToTwenty) {
  // The values agree with 20 * i / 11 in whole numbers: i = 6 gives 120 / 11 = 10 and i = 11 gives
  // exactly 20.
  const std::vector<int> expected{0, 1, 3, 5, 7, 9, 10, 12, 14, 16, 18, 20};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rival_quality_offset(i), expected[i]) << i;
}

TEST(NewGame, RivalClubsAreYouthFirstWithGeneratedNames) {
  const GameState game = generate_new_game(options("Harbour City Rovers", "Wislania"));
  const NamingStyle& polish = naming_style("Wislanian");
  // Club 0 is the player's own, so the rivals start at 1.
  for (std::size_t i = 1; i < game.clubs.size(); ++i) {
    const Club& club = game.clubs[i];
    EXPECT_EQ(club.identity, ClubIdentity::YouthFirst);
    // Reputation climbs by one per rival, from 20 for the first to 31 for the twelfth, while the
    // player's club starts below them at 15.
    EXPECT_EQ(club.reputation, 19 + i);
    EXPECT_FALSE(club.is_player_club);
    EXPECT_EQ(club.country, 1u);
    EXPECT_EQ(club.secondary_color, "#ffffff");
    EXPECT_TRUE(is_hex_colour(club.primary_color));
    EXPECT_FALSE(club.stadium.has_value());
    EXPECT_EQ(club.finance, Finance{});
    EXPECT_TRUE(club.staff.empty() && club.facilities.empty() && club.founding_story.empty());
    EXPECT_NE(club.name.find(club.city), std::string::npos) << club.name;
    EXPECT_TRUE(std::ranges::any_of(polish.place_prefixes, [&](auto p) { return club.city.starts_with(p); }));
  }
  // Both competitions list club ids, not team ids, although their fixtures and table rows name
  // teams.
  EXPECT_EQ(game.competitions.at(0).participants, ids_of(game.clubs));
  EXPECT_EQ(game.competitions.at(1).participants, ids_of(game.clubs));
}

TEST(NewGame, SameOptionsGiveTheSameGameAndTheSameSaveBytes) {
  for (NewGameOptions chosen : {options("Harbour City Rovers"), full_options(), options("⚽", "Iberia")}) {
    const GameState first = generate_new_game(chosen);
    const GameState second = generate_new_game(chosen);
    EXPECT_EQ(first, second);
    // Equal states alone would not show that the writer is deterministic, so the saved text is
    // compared as well.
    const auto first_bytes = write_save_text(first, "slot");
    const auto second_bytes = write_save_text(second, "slot");
    ASSERT_TRUE(first_bytes.has_value()) << first_bytes.error();
    EXPECT_EQ(first_bytes, second_bytes);
  }
  NewGameOptions other = full_options();
  // The seed differs by one and nothing else does, which must already change the players.
  other.seed = 78;
  EXPECT_NE(generate_new_game(other).players, generate_new_game(full_options()).players);
}

TEST(NewGame, CountryMatchesNameOrAdjectiveIgnoringAsciiCase) {
  // Names and adjectives match as whole text without trimming, so the trailing blank in "Caledonia
  // " makes it unknown, and unknown text falls back to Nederland. The row for Dutch expects
  // Nederland too, which a match and the fallback would both give.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Nederland", "Nederland"}, {"CALEDONIAN", "Caledonia"}, {"caledonia", "Caledonia"},
      {"iBERIAN", "Iberia"},      {"Wislania", "Wislania"},    {"Narnia", "Nederland"},
      {"", "Nederland"},          {"Caledonia ", "Nederland"}, {"Dutch", "Nederland"},
  };
  for (const auto& [wanted, name] : cases) {
    NewGameOptions chosen = full_options();
    chosen.country = wanted;
    const GameState game = generate_new_game(chosen);
    EXPECT_EQ(game.country.name, name) << wanted;
    const auto countries = starting_countries();
    const auto it = std::ranges::find(countries, name, &CountryTemplate::name);
    EXPECT_EQ(game.country.profile, it->profile);
    EXPECT_EQ(game.country.adjective, it->adjective);
    EXPECT_EQ(game.country.tier, SimTier::Full);
    // The country's seed is the first draw of its own stream, keyed by the stored country name and
    // not by the typed text, so CALEDONIAN and caledonia lead to the same seed.
    EXPECT_EQ(game.country.seed, topic_seed(77, "country:" + name).next());
  }
}

// The setup generator draws for the city (two steps), the primary colour
// (one) and the founder background (one) only when the option does not
// decide them; the first squad then starts that many steps in.
TEST(NewGame, OptionsThatDecideTakeNoDraws) {
  struct DrawCase {
    const char* name;
    void (*change)(NewGameOptions&);
    std::uint64_t steps;
  };
  // Rows start from the full options. A malformed primary colour or background counts as not given
  // and costs its draw, while a malformed secondary colour costs none because its replacement is
  // fixed. The last row replaces all the options, so it has to set seed 77 again, and it costs 2 +
  // 1 + 1 = 4 steps.
  const std::vector<DrawCase> cases{
      {"all given", [](NewGameOptions&) {}, 0},
      {"no city", [](NewGameOptions& o) { o.city.reset(); }, 2},
      {"blank city", [](NewGameOptions& o) { o.city = " \t\u00A0"; }, 2},
      {"no primary", [](NewGameOptions& o) { o.primary_color.reset(); }, 1},
      {"primary without #", [](NewGameOptions& o) { o.primary_color = "123abc"; }, 1},
      {"primary of five digits", [](NewGameOptions& o) { o.primary_color = "#123ab"; }, 1},
      {"primary beyond f", [](NewGameOptions& o) { o.primary_color = "#123abg"; }, 1},
      {"malformed secondary", [](NewGameOptions& o) { o.secondary_color = "white"; }, 0},
      {"no background", [](NewGameOptions& o) { o.founder_background.reset(); }, 1},
      {"background with underscore", [](NewGameOptions& o) { o.founder_background = "Wealthy_Dreamer"; }, 1},
      {"background with blank", [](NewGameOptions& o) { o.founder_background = " Wealthy Dreamer"; }, 1},
      {"background in capitals", [](NewGameOptions& o) { o.founder_background = "WEALTHY DREAMER"; }, 0},
      {"nothing given", [](NewGameOptions& o) { o = options("Harbour City Rovers"); o.seed = 77; }, 4},
  };
  const GameRng setup = topic_seed(77, "setup");
  for (const auto& c : cases) {
    NewGameOptions chosen = full_options();
    c.change(chosen);
    const GameState game = generate_new_game(chosen);

    // A minimal state for replaying the first squad. The counter starts at 4 because country, club
    // and stadium have taken 1 to 3; 22 players then take 4 to 25 and the team gets 26, as in the
    // full game.
    GameState replay;
    replay.ids.next = 4;
    replay.country = game.country;
    replay.clubs.push_back({.id = 2});
    GameRng rng = testing::advanced(setup, c.steps);
    ASSERT_EQ(generate_youth_team(replay, 2, TeamLevel::U16, game.country.profile, game.country.adjective, 50, rng),
              26u);
    // The replay holds the first squad alone, so this covers the first 22 players of the game and
    // ignores the rest. A wrong step count would start the squad elsewhere in the stream and give
    // other players.
    EXPECT_TRUE(std::equal(replay.players.begin(), replay.players.end(), game.players.begin())) << c.name;
  }
}

TEST(NewGame, ColoursCityAndBackgroundFollowTheOptions) {
  const GameRng setup = topic_seed(77, "setup");
  {
    const GameState game = generate_new_game(full_options());
    const Club& club = game.clubs.front();
    EXPECT_EQ(club.primary_color, "#123abc");
    EXPECT_EQ(club.secondary_color, "#FEDCBA");
    EXPECT_EQ(club.city, "Dockside");
    EXPECT_EQ(game.founder_background, FounderBackground::WealthyDreamer);
  }
  {
    // Draws in order: city (two), primary colour, background.
    NewGameOptions chosen = full_options();
    chosen.city = "   ";
    chosen.primary_color = "#12345";
    chosen.secondary_color = "#1234567";
    chosen.founder_background = "a retired sailor";
    const GameState game = generate_new_game(chosen);
    // Working on a copy leaves the setup stream at its start. The three calls below must keep this
    // order, because each one moves the generator on and the next takes what follows.
    GameRng rng = setup;
    const std::string city = place_name(rng, "Dutch");
    const std::uint64_t colour = rng.next();
    const std::uint64_t background = rng.next();
    // The colour is picked by remainder, so both the length and the order of this list matter: a
    // draw ending in 7 gives entry 7, #c0392b.
    const std::vector<std::string> palette{"#2ecc71", "#3498db", "#e74c3c", "#9b59b6", "#e67e22",
                                           "#1abc9c", "#f1c40f", "#c0392b", "#16a085", "#2980b9"};
    const Club& club = game.clubs.front();
    EXPECT_EQ(club.city, city);
    EXPECT_EQ(club.primary_color, palette[colour % 10]);
    EXPECT_EQ(club.secondary_color, "#f5f5f5");
    // The draw modulo 8 is taken as the enum's numeric value, so reordering the enumerators would
    // change which background a seed gives.
    EXPECT_EQ(game.founder_background, static_cast<FounderBackground>(background % 8));
  }
  {
    // A city with visible characters is kept exactly, blanks and all.
    NewGameOptions chosen = full_options();
    chosen.city = "  Port Ærø ";
    EXPECT_EQ(generate_new_game(chosen).clubs.front().city, "  Port Ærø ");
  }
}

TEST(NewGame, FounderBackgroundMatchesDisplayNamesInAnyCase) {
  // The text is compared with the display names, not with the enumerators: ExPlayer needs its
  // hyphen, and two of the entries need the word founder at the end.
  const std::vector<std::pair<std::string, FounderBackground>> cases{
      {"former youth coach", FounderBackground::FormerYouthCoach},
      {"LOCAL ENTREPRENEUR", FounderBackground::LocalEntrepreneur},
      {"ex-PLAYER", FounderBackground::ExPlayer},
      {"Community Organizer", FounderBackground::CommunityOrganizer},
      {"FoOtBaLl PaReNt", FounderBackground::FootballParent},
      {"analytics-minded founder", FounderBackground::AnalyticsMinded},
      {"Wealthy Dreamer", FounderBackground::WealthyDreamer},
      {"FAN-LED FOUNDER", FounderBackground::FanLed},
  };
  for (const auto& [text, background] : cases) {
    NewGameOptions chosen = full_options();
    chosen.founder_background = text;
    EXPECT_EQ(generate_new_game(chosen).founder_background, background) << text;
  }
}

TEST(NewGame, HexColourIsHashAndSixHexDigits) {
  // Two rows would slip past looser checks. The full-width 2 makes seven visible characters but
  // nine bytes, and "#-12345" has the right length and a sign that a number parser could accept.
  const std::vector<std::pair<std::string, bool>> cases{
      {"#2ecc71", true}, {"#A1b2C3", true}, {"#000000", true}, {"#FFFFFF", true}, {"2ecc71", false},
      {"#2ecc7", false}, {"#2ecc711", false}, {"#2ecg71", false}, {"", false}, {"#", false},
      {"#2ecc7 ", false}, {" #2ecc7", false}, {"#２ecc71", false}, {"#-12345", false},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(is_hex_colour(text), hex) << text;
}

TEST(NewGame, ShortNameIsInitialsOrFirstThreeCharacters) {
  struct NameCase {
    std::string given;
    std::string name;
    std::string short_name;
  };
  // The short name is made of the upper-cased initials of up to three words. When these come to
  // fewer than two bytes, the first three characters of the typed text are used instead: Rovers
  // has only R and gives ROV, while harbour city gives HC. Upper-casing can lengthen a letter: the
  // ß of ßport becomes SS, and with the U of united that makes SSU.
  const std::vector<NameCase> cases{
      {"Harbour City Rovers", "Harbour City Rovers", "HCR"},
      {"Rovers", "Rovers", "ROV"},
      {"FC", "FC", "FC"},
      {"x", "x", "X"},
      {"  harbour   city  ", "harbour   city", "HC"},
      {"a b c d e", "a b c d e", "ABC"},
      {"straße", "straße", "STR"},
      {"ßport united", "ßport united", "SSU"},
      {"łódź united", "łódź united", "ŁU"},
      // One word whose first letter takes two bytes: its initial alone is
      // already two bytes long, so it is the short name.
      {"Łódź", "Łódź", "Ł"},
      {"⚽", "⚽", "⚽"},
      {"⚽ 🏆 Club Rovers", "⚽ 🏆 Club Rovers", "⚽🏆C"},
      {"", "", ""},
      // A one-word name is cut from the text as typed, blanks included.
      {" Rovers", "Rovers", " RO"},
      {" \t\n ", "", " \t\n"},
  };
  for (const auto& c : cases) {
    NewGameOptions chosen = full_options();
    chosen.club_name = c.given;
    const Club club = generate_new_game(chosen).clubs.front();
    // Trimming touches the outer blanks only: the three blanks between harbour and city stay in
    // the name.
    EXPECT_EQ(club.name, c.name) << c.given;
    EXPECT_EQ(club.short_name, c.short_name) << c.given;
  }
}

TEST(NewGame, PlayerClubStartsWithGroundStaffFacilitiesAndGrant) {
  const GameState game = generate_new_game(full_options());
  const Club& club = game.clubs.front();
  EXPECT_EQ(club.id, 2u);
  EXPECT_EQ(club.country, 1u);
  EXPECT_EQ(club.identity, ClubIdentity::FounderProject);
  EXPECT_EQ(club.reputation, 15);
  EXPECT_TRUE(club.is_player_club);
  EXPECT_EQ(club.teams, (std::vector<std::uint64_t>{26, 49}));
  EXPECT_EQ(club.stadium, 3u);
  EXPECT_EQ(game.stadiums, (std::vector<Stadium>{{3, "Dockside Community Ground", 800, 35}}));
  // The grant appears both as the opening 60000 and as the first entry in the books, so the two
  // figures have to change together.
  EXPECT_EQ(club.finance, (Finance{60000, 0, 0, {{0, 60000, "Founding grant"}}}));
  // The story is put together from the club name, the city, the country's adjective and the
  // founder's background in lower case; the inbox message below shows the same background in its
  // display form.
  EXPECT_EQ(club.founding_story,
            "Harbour City Rovers was founded in Dockside out of a single Dutch dream. As a wealthy dreamer, the "
            "founder gathered the neighbourhood's most promising youngsters and set out to build a real club from "
            "the roots up.");

  // The club refers to its facilities by id, in the order in which the game stores them. The staff
  // list below follows the same rule.
  EXPECT_EQ(club.facilities, ids_of(game.facilities));
  const std::vector<Facility> facilities{{50, FacilityKind::TrainingPitches, 2}, {51, FacilityKind::YouthAcademy, 2},
      {52, FacilityKind::MedicalCentre, 1}, {53, FacilityKind::GymStrength, 1}, {54, FacilityKind::AnalyticsDept, 0},
      {55, FacilityKind::ScoutingOffice, 1}};
  EXPECT_EQ(game.facilities, facilities);

  EXPECT_EQ(club.staff, ids_of(game.staff));
  const std::vector<StaffRole> roles{StaffRole::YouthDevelopmentDirector, StaffRole::U16Coach,
                                     StaffRole::FitnessMedical, StaffRole::Scout};
  const NamingStyle& dutch = naming_style("Dutch");
  for (std::size_t i = 0; i < roles.size(); ++i) {
    const StaffMember& member = game.staff[i];
    EXPECT_EQ(member.role, roles[i]);
    EXPECT_EQ(member.club, 2u);
    EXPECT_EQ(member.country, 1u);
    EXPECT_NE(std::ranges::find(dutch.first_names, member.first_name), dutch.first_names.end());
  }

  // The version is pinned as text, so this line has to change along with the version the generator
  // writes.
  EXPECT_EQ(game.version, "0.1.11");
  EXPECT_EQ(game.phase, Phase::YouthGateway);
  EXPECT_EQ(game.training_focus, TrainingFocus::YouthDevelopment);
  EXPECT_TRUE(game.training_delegated);
  EXPECT_EQ(game.day, 0u);
  EXPECT_EQ(game.rng_nonce, 0u);
  EXPECT_FALSE(game.player_team_senior || game.primary_division || game.live_match);
  EXPECT_FALSE(game.founder_draft_available || game.founder_draft_done);
  EXPECT_EQ(game.founder_budget, 0);
  EXPECT_TRUE(game.contracts.empty() && game.scouting_pool.empty() && game.draft_pool.empty());

  const std::vector<Competition> competitions{
      {60, "Founders' Youth Gateway", CompetitionKind::YouthGateway, 1, ids_of(game.clubs), 25},
      {61, "Regional U14 Development League", CompetitionKind::YouthU14, 1, ids_of(game.clubs), 15}};
  EXPECT_EQ(game.competitions, competitions);

  ASSERT_EQ(game.inbox.size(), 1u);
  // Twelve games is what the youth schedule gives a team with twelve opponents, so this text and
  // the first objective depend on the number of rivals.
  EXPECT_EQ(game.inbox.front(),
            (InboxItem{0, "Harbour City Rovers is born",
                       "A new club rises in Dockside. Twelve youth games stand between your dream and the national "
                       "stage. Founder: Wealthy Dreamer.",
                       "welcome"}));
}

TEST(NewGame, DifficultyDecidesTheObjectives) {
  const Objective survive{"Survive the Youth Gateway",
                          "Take 18 points from 12 games with the U16 side to earn national recognition.", false};
  const Objective develop{"Develop your players",
                          "Improve several youngsters and keep morale healthy through the season.", false};
  // Easy leaves out the second objective; medium and hard share the same two, in this order.
  const std::vector<std::pair<Difficulty, std::vector<Objective>>> cases{
      {Difficulty::Easy, {survive}}, {Difficulty::Medium, {survive, develop}}, {Difficulty::Hard, {survive, develop}}};
  for (const auto& [difficulty, objectives] : cases) {
    NewGameOptions chosen = full_options();
    chosen.difficulty = difficulty;
    const GameState game = generate_new_game(chosen);
    EXPECT_EQ(game.difficulty, difficulty);
    EXPECT_EQ(game.objectives, objectives);
  }
}

// Whatever the player types as a club name, the world is whole, its texts
// are well-formed and the game saves. A name the commands keep loads back
// unchanged; a longer one, which only a direct call can make, is refused
// when its save is loaded.
TEST(NewGame, AnyClubNameGivesAWorldThatSavesAndLoads) {
  // The list mixes blank names, joined emoji, right-to-left text, a combining accent, quotes and
  // backslashes, control characters and two names of 10000 bytes. The name with a zero byte is
  // given its length, 3 + 1 + 6 = 10, because a plain literal would end at the zero.
  const std::vector<std::string> names{
      "",
      "   ",
      "\u3000\u00A0\t",
      "⚽",
      "🏆🏆🏆🏆",
      "👨‍👩‍👧 Family FC",
      "Ελληνικός Σύλλογος",
      "نادي كرة القدم",
      "e\u0301lan",
      "Quote \" and \\ backslash {} {0}",
      std::string("nul\0inside", 10),
      "\x01\x02\x7f control",
      std::string(10000, 'a'),
      [] {
        std::string many;
        // Each pass adds four bytes, three for the ball and one for the blank, so 2500 passes make
        // 10000 bytes of one-character words.
        for (int i = 0; i < 2500; ++i) many += "⚽ ";
        return many;
      }(),
  };
  for (const std::string& name : names) {
    NewGameOptions chosen = options(name);
    const GameState game = generate_new_game(chosen);
    const Club& club = game.clubs.front();
    EXPECT_EQ(game.players.size(), 572u);
    // A cut in the middle of a character would leave text that is not UTF-8, so the short name
    // must end on a character boundary.
    EXPECT_TRUE(json::is_valid_utf8(club.short_name)) << name.substr(0, 40);
    EXPECT_TRUE(json::is_valid_utf8(club.name));
    // The same text also serves as the slot name, so the writer has to cope with it in both
    // places.
    const auto text = write_save_text(game, name);
    ASSERT_TRUE(text.has_value()) << name.substr(0, 40) << ": " << text.error();
    const auto loaded = read_save_text(*text);
    // The length limit acts on reading, not on writing: the two long names pass the save above,
    // fail here with the exact message, and skip the comparison below.
    if (!check_kept_text("club name", name)) {
      ASSERT_FALSE(loaded.has_value()) << name.substr(0, 40);
      EXPECT_EQ(loaded.error(), "This save cannot be loaded: a club's name holds more than 1,200 bytes.");
      continue;
    }
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    // Whole states are compared, so a field lost or altered on its way through the save fails
    // here.
    EXPECT_EQ(*loaded, game);
  }
}

// Text that is not UTF-8 cannot come through the command layer; handed in
// directly it still gives a world, which then cannot be saved.
TEST(NewGame, MalformedClubNameNeverFaults) {
  const GameState game = generate_new_game(options("\xC3 \xFF\xFE club"));
  EXPECT_EQ(game.players.size(), 572u);
  // A bad byte counts as a character of its own: the three words start with \xC3, \xFF and c, and
  // \xFE is left out as the second character of its word. The literal is split because \xFFC would
  // be read as one longer escape.
  EXPECT_EQ(game.clubs.front().short_name, "\xC3\xFF" "C");
  EXPECT_FALSE(write_save_text(game, "slot").has_value());
}

}  // namespace
}  // namespace veldmark
