#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "save/load_bounds.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/play_limits.h"
#include "state/sample_game.h"
#include "support/bounded_game.h"
#include "support/oversized_saves.h"

namespace veldmark {
namespace {

// The same save with its payload's first key repeated, which the direct
// reading refuses, so that it is read by the general route.
std::string through_general_route(std::string text) {
  const std::string payload = "\"payload\": {";
  text.insert(text.find(payload) + payload.size(), "\"version\": \"0\",");
  return text;
}

TEST(LoadBounds, EachBoundLoadsAGameAtItAndRefusesOnePastItOnBothRoutes) {
  for (const auto& bounded : testing_support::oversized_save_cases) {
    GameState game = sample_game();
    bounded.grow(game);
    const auto text = write_save_text(game, "bounds");
    ASSERT_TRUE(text.has_value()) << bounded.name;
    for (const std::string& save : {*text, through_general_route(*text)}) {
      const auto loaded = read_save_text(save);
      if (bounded.refusal.empty()) {
        ASSERT_TRUE(loaded.has_value()) << bounded.name << ": " << loaded.error();
        EXPECT_EQ(*loaded, game) << bounded.name;
      } else {
        ASSERT_FALSE(loaded.has_value()) << bounded.name;
        EXPECT_EQ(loaded.error(), bounded.refusal) << bounded.name;
      }
    }
  }
}

// Every bound, each grown alone to its limit and one past it: the first
// loads as it was saved, the second is refused by that bound and no other.
TEST(LoadBounds, EveryBoundHoldsAtItsLimitAndRefusesPastIt) {
  for (const LoadBound& bound : load_bounds()) {
    SCOPED_TRACE(bound.what);
    GameState at_limit = sample_game();
    ASSERT_TRUE(testing_support::grow_to(at_limit, bound.what, bound.limit)) << "no way to grow it";
    ASSERT_EQ(bound.largest(at_limit), bound.limit);
    const auto loaded = read_save_text(*write_save_text(at_limit, "bounds"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(*loaded, at_limit);

    GameState past_limit = sample_game();
    testing_support::grow_to(past_limit, bound.what, bound.limit + 1);
    const auto refused = read_save_text(*write_save_text(past_limit, "bounds"));
    ASSERT_FALSE(refused.has_value());
    // The limit's digits are grouped, which the next test checks.
    std::string refusal = refused.error();
    std::erase(refusal, ',');
    EXPECT_EQ(refusal, fmt::format("This save cannot be loaded: {} holds more than {} {}.", bound.what, bound.limit,
                           bound.unit));
  }
}

// A refusal writes its limit as the README writes counts: from 1,000 on, in
// groups of three digits with a comma between.
TEST(LoadBounds, ARefusalGroupsTheLimitsDigitsInThrees) {
  struct Case {
    std::size_t limit;
    std::string_view written;
  };
  const Case cases[] = {
      {0, "0"},
      {48, "48"},
      {999, "999"},
      {1'000, "1,000"},
      {6'014, "6,014"},
      {75'348, "75,348"},
      {100'000, "100,000"},
      {7'389'516, "7,389,516"},
      {18'446'744'073'709'551'615U, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) {
    const LoadBound bound{
        .what = "the inbox", .unit = "entries", .play_limit = 0, .limit = c.limit, .largest = nullptr};
    const std::string passed = fmt::format("the inbox holds more than {} entries", c.written);
    EXPECT_EQ(bound_passed_text(bound), passed);
    EXPECT_EQ(load_bound_refusal(bound), fmt::format("This save cannot be loaded: {}.", passed));
  }
}

// What play holds of a thing, and what a loaded game may hold of it.
struct Derived {
  std::string_view what;
  std::size_t play;
  std::size_t load;
};

// A loaded game may hold twice what play holds.
constexpr Derived twice(std::string_view what, std::size_t play) { return {what, play, 2 * play}; }

// The texts a player names: nothing the game does makes one longer than play
// holds it, so a loaded one may be no longer either.
constexpr Derived as_named(std::string_view what) { return {what, kept_text_bytes, kept_text_bytes}; }

// Each bound worked out here from the play limits it follows, every text the
// game writes as the sum of its fixed words and the names it fills in.
TEST(LoadBounds, EachIsTwiceWhatPlayHoldsOrAsMuchForATextAPlayerNames) {
  const std::size_t club_lines_text =
      match_club_lines_limit * (user_fixtures_limit * (kept_text_bytes + made_name_bytes) +
                                (fixtures_limit - user_fixtures_limit) * 2 * made_name_bytes);
  const std::size_t one_named_text = text_words_bytes + kept_text_bytes;
  const std::size_t contracts_notice = text_words_bytes + contracts_limit * (full_name_bytes + 2);
  const Derived expected[] = {
      twice("the text of all kept match events", kept_events_limit * match_line_bytes + club_lines_text),
      twice("the game's version", made_name_bytes),
      twice("the country's name", made_name_bytes),
      twice("the country's adjective", made_name_bytes),
      as_named("a club's name"),
      twice("a club's short name", made_name_bytes),
      as_named("a club's city"),
      twice("a club's primary colour", colour_bytes),
      twice("a club's secondary colour", colour_bytes),
      twice("a club's founding story", text_words_bytes + 2 * kept_text_bytes),
      twice("a ledger entry's reason", text_words_bytes + full_name_bytes),
      as_named("a team's formation"),
      twice("a player's first name", person_name_bytes),
      twice("a player's last name", person_name_bytes),
      twice("a staff member's first name", person_name_bytes),
      twice("a staff member's last name", person_name_bytes),
      twice("a competition's name", made_name_bytes),
      twice("a stadium's name", one_named_text),
      twice("a match event's text", match_line_bytes),
      twice("a match's line naming the clubs", match_line_bytes + 2 * kept_text_bytes),
      twice("a scouting report's notes", text_words_bytes),
      twice("an inbox item's title", one_named_text),
      twice("an inbox item's text",
          std::max(text_words_bytes + 2 * kept_text_bytes + full_name_bytes, contracts_notice)),
      twice("an inbox item's kind", made_name_bytes),
      twice("an objective's title", one_named_text),
      twice("an objective's detail", one_named_text),
      twice("a team's line-up", tactics_list_limit),
      twice("a team's list of positions", tactics_list_limit),
      twice("a team's list of players", team_players_limit),
      twice("a club's list of teams", user_teams_limit),
      twice("a club's list of staff", club_staff_limit),
      twice("a club's list of facilities", club_facilities_limit),
      twice("the list of all ledger entries", ledger_limit),
      twice("a player's secondary positions", secondary_positions_limit),
      twice("a competition's clubs", largest_league),
      twice("a league table", largest_league),
      twice("the list of fixtures of the user's teams", user_fixtures_limit),
      twice("the list of all kept match events", kept_events_limit),
      twice("a match's events", match_events_limit),
      twice("a match's lines naming the clubs", match_club_lines_limit),
      twice("a match's ratings", match_players_limit),
      twice("the live match's home line-up", side_players_limit),
      twice("the live match's away line-up", side_players_limit),
      twice("the live match's players who took part", match_players_limit),
      twice("the live match's events", match_events_limit),
      twice("the live match's bookings", match_players_limit),
      twice("the live match's sendings-off", match_players_limit),
      twice("the list of clubs", clubs_limit),
      twice("the list of teams", teams_limit),
      twice("the list of players", players_limit),
      twice("the list of staff", club_staff_limit),
      twice("the list of competitions", competitions_limit),
      twice("the list of fixtures", fixtures_limit),
      twice("the list of contracts", contracts_limit),
      twice("the list of stadiums", stadiums_limit),
      twice("the list of facilities", club_facilities_limit),
      twice("the list of scouting reports", scout_reports_limit),
      twice("the list of league tables", competitions_limit),
      twice("the inbox", inbox_capacity),
      twice("the list of objectives", objectives_limit),
      twice("the scouting pool", scouting_shortlist_limit),
      twice("the list of transfer offers", transfer_offers_limit),
      twice("the draft pool", draft_pool_limit),
  };
  ASSERT_EQ(load_bounds().size(), std::size(expected));
  for (const Derived& derived : expected) {
    SCOPED_TRACE(derived.what);
    const auto bound = std::ranges::find(load_bounds(), derived.what, &LoadBound::what);
    ASSERT_NE(bound, load_bounds().end());
    EXPECT_EQ(bound->play_limit, derived.play);
    EXPECT_EQ(bound->limit, derived.load);
  }
}

}  // namespace
}  // namespace veldmark
