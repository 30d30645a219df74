#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/game_access.h"
#include "shell/save_slots.h"
#include "state/play_limits.h"
#include "state/state_helpers.h"
#include "support/careers.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

const Team& team(const GameState& game, std::optional<std::uint64_t> id) { return *find_by_id(game.teams, *id); }

// The newest inbox item of that title, or nothing.
const InboxItem* newest_item(const GameState& game, std::string_view title_end) {
  const auto found = std::ranges::find_if(game.inbox, [&](const InboxItem& item) { return item.title.ends_with(title_end); });
  return found == game.inbox.end() ? nullptr : &*found;
}

struct CareerCase {
  std::string_view career;
  int seasons;
  // What the career reached, checked on the game it left.
  void (*reached)(const testing_support::CareerPlay& play);
};

const CareerCase career_cases[] = {
    {"buyer", 2,
     [](const testing_support::CareerPlay& play) {
       EXPECT_EQ(team(*play.game, play.game->player_team_senior).players.size(), team_players_limit);
       EXPECT_EQ(play.last_refusal,
                 "Your senior squad is full at 64 players — accept a rival's bid or let a contract run out before "
                 "you buy another.");
     }},
    {"youth_signer", 2,
     [](const testing_support::CareerPlay& play) {
       EXPECT_EQ(team(*play.game, play.game->player_team_u16).players.size(), team_players_limit);
       EXPECT_EQ(play.last_refusal,
                 "Your academy is full at 64 players — wait for the end of Season 4, when the first contracts run "
                 "out.");
     }},
    {"trader", 4,
     [](const testing_support::CareerPlay& play) {
       const Club& club = *find_by_id(play.game->clubs, play.game->player_club);
       EXPECT_EQ(club.finance.ledger.size(), ledger_limit);
       EXPECT_EQ(club.finance.ledger.back().reason, "Scouting sweep");
     }},
    {"contracts_aligned", 2,
     [](const testing_support::CareerPlay& play) {
       // Every contract runs out at once, and the notice names each player.
       const InboxItem* notice = newest_item(*play.game, "deal(s) entering the final year");
       ASSERT_NE(notice, nullptr);
       const auto named = std::ranges::count(notice->body, ',') + 1;
       EXPECT_GT(named, static_cast<long>(team_players_limit));
     }},
};

// Each career, played as far as the commands let it, saves, loads back as it
// was saved and is listed.
TEST(PlayedToTheLimits, EveryCareerSavesAndLoadsAndIsListed) {
  testing_support::TempFolder folder;
  const std::filesystem::path saves = folder.path() / "saves";
  for (const CareerCase& tested : career_cases) {
    SCOPED_TRACE(tested.career);
    const auto career = std::ranges::find(testing_support::careers, tested.career, &testing_support::Career::name);
    ASSERT_NE(career, std::end(testing_support::careers));
    const testing_support::CareerPlay play = testing_support::play_career(*career, tested.seasons);
    ASSERT_TRUE(play.game.has_value());
    ASSERT_EQ(play.seasons, tested.seasons);
    tested.reached(play);

    GameSlot slot;
    ASSERT_TRUE(replace_game(slot, *play.game));
    const std::string name(tested.career);
    ASSERT_TRUE(save_game_slot(slot, saves, name).has_value());
    ASSERT_TRUE(replace_game(slot, GameState{}));
    const auto loaded = load_game_slot(slot, saves, name);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    const auto held = with_running_game(slot, [](GameState& running) -> Answer<GameState> { return running; });
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(*held, *play.game);
    const auto listed = list_save_slots(saves);
    EXPECT_TRUE(std::ranges::any_of(listed, [&](const SaveSlotSummary& summary) { return summary.slot == name; }));
  }
}

// A club that signs youths until its academy is full, all of them on
// three-year deals, is told at which season's end a place frees; seasons are
// played until then, and the academy stays full up to that end, not after.
TEST(PlayedToTheLimits, AFullAcademyHasRoomFromTheSeasonsEndItsRefusalNames) {
  const auto career = std::ranges::find(testing_support::careers, "youth_signer", &testing_support::Career::name);
  ASSERT_NE(career, std::end(testing_support::careers));
  testing_support::CareerPlay play = testing_support::play_career(*career, 2);
  ASSERT_TRUE(play.game.has_value());
  GameState& game = *play.game;
  constexpr std::string_view named_end = "Your academy is full at 64 players — wait for the end of Season ";
  ASSERT_TRUE(play.last_refusal.starts_with(named_end)) << play.last_refusal;
  EXPECT_TRUE(play.last_refusal.ends_with(", when the first contracts run out.")) << play.last_refusal;
  // Season N ends as the season index moves from N − 1 to N.
  const std::uint32_t named_season = std::stoul(play.last_refusal.substr(named_end.size()));
  ASSERT_GT(named_season, game.season_index + 1) << "the academy would free a place at the coming season's end";
  while (game.season_index < named_season) {
    EXPECT_EQ(team(game, game.player_team_u16).players.size(), team_players_limit)
        << "in season index " << game.season_index;
    ASSERT_TRUE(testing_support::career_detail::play_season(game, [](const GameState&) {}));
  }
  EXPECT_LT(team(game, game.player_team_u16).players.size(), team_players_limit);
}

}  // namespace
}  // namespace veldmark
