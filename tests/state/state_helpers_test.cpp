/*
 * Checks the small helpers that work on a game's lists: giving out record ids, adding to the
 * inbox, and finding records by id. Each test builds its own game, changes its lists directly, and
 * then compares what a helper returns or leaves behind. Lookups are mostly checked by address,
 * since they must point into the game's own lists and not merely at an equal record. The last
 * group changes a list between lookups, so that an answer resting on an earlier state of the list
 * would show.
 */
#include "state/state_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "state/sample_game.h"

namespace veldmark {
namespace {

std::vector<std::uint64_t> ids_of(const std::vector<const Facility*>& facilities) {
  std::vector<std::uint64_t> ids;
  for (const Facility* facility : facilities) ids.push_back(facility->id);
  return ids;
}

// Builds the inbox newest first, with "old 0" at the front. The items are dated day 1 while the
// game stands at day 40, so a pushed item's date can only come from the game.
GameState game_with_inbox(std::size_t items) {
  GameState game;
  game.day = 40;
  for (std::size_t i = 0; i < items; ++i) {
    game.inbox.push_back(InboxItem{.day = 1, .title = "old " + std::to_string(i), .body = "", .kind = "season"});
  }
  return game;
}

TEST(AllocateId, HandsOutConsecutiveIdsFromTheCounter) {
  GameState game;
  game.ids.next = 7;
  std::vector<std::uint64_t> given;
  for (int i = 0; i < 3; ++i) given.push_back(allocate_id(game).value());
  EXPECT_EQ(given, (std::vector<std::uint64_t>{7, 8, 9}));
  EXPECT_EQ(game.ids.next, 10u);
}

// The largest id is never given out: with the counter at top - 1 one call succeeds and moves it to
// top, and the next is refused and leaves it there.
TEST(AllocateId, RefusesRatherThanWrapOntoIdsInUse) {
  GameState game;
  constexpr auto top = std::numeric_limits<std::uint64_t>::max();
  game.ids.next = top - 1;
  EXPECT_EQ(allocate_id(game), top - 1);
  auto exhausted = allocate_id(game);
  ASSERT_FALSE(exhausted.has_value());
  EXPECT_EQ(exhausted.error(), "No record ids are left in this game.");
  EXPECT_EQ(game.ids.next, top);
}

TEST(PushInbox, DatesTheItemWithTheGameDay) {
  GameState game = game_with_inbox(0);
  push_inbox(game, "system", "Save upgraded", "Your save was upgraded.");
  ASSERT_EQ(game.inbox.size(), 1u);
  EXPECT_EQ(game.inbox[0],
            (InboxItem{.day = 40, .title = "Save upgraded", .body = "Your save was upgraded.", .kind = "system"}));
}

TEST(PushInbox, KeepsTheNewestTwoHundredNewestFirst) {
  struct Case {
    std::size_t before;
    std::size_t after;
    std::string last_title;
  };
  // With 199 items the push makes exactly 200 and drops nothing. With 200 it drops "old 199", and
  // with 250 it drops 51 items, so "old 198" is last in all three cases.
  for (const Case& c : {Case{199, 200, "old 198"}, Case{200, 200, "old 198"}, Case{250, 200, "old 198"},
                        Case{3, 4, "old 2"}}) {
    SCOPED_TRACE(c.before);
    GameState game = game_with_inbox(c.before);
    push_inbox(game, "youth", "Intake", "New players.");
    ASSERT_EQ(game.inbox.size(), c.after);
    EXPECT_EQ(game.inbox.front().title, "Intake");
    EXPECT_EQ(game.inbox[1].title, "old 0");
    EXPECT_EQ(game.inbox.back().title, c.last_title);
  }
}

TEST(PushInbox, TheLaterOfTwoPushesOnOneDayComesFirst) {
  GameState game = game_with_inbox(0);
  push_inbox(game, "transfer", "First", "a");
  push_inbox(game, "transfer", "Second", "b");
  ASSERT_EQ(game.inbox.size(), 2u);
  EXPECT_EQ(game.inbox[0].title, "Second");
  EXPECT_EQ(game.inbox[1].title, "First");
  // Equal days mean that only the position in the list tells which item is newer.
  EXPECT_EQ(game.inbox[0].day, game.inbox[1].day);
}

// GoogleTest constructs this anew for each test, so changes to the game don't carry over.
class ClubFacilities : public ::testing::Test {
 protected:
  GameState game = sample_game();  // the user's club 10 lists facilities 70 and 71
};

TEST_F(ClubFacilities, FollowsTheClubsOwnOrder) {
  // The reverse of the order of the records, so a walk over the game's facilities would give 70
  // first and fail.
  game.clubs[0].facilities = {71, 70};
  EXPECT_EQ(ids_of(club_facilities(game)), (std::vector<std::uint64_t>{71, 70}));
}

TEST_F(ClubFacilities, IsEmptyWithoutTheClubOrItsFacilities) {
  game.player_club = 999;
  EXPECT_TRUE(club_facilities(game).empty());
  // Restores the club, so that the next check meets an empty list and not a missing club.
  game.player_club = 10;
  game.clubs[0].facilities.clear();
  EXPECT_TRUE(club_facilities(game).empty());
}

TEST_F(ClubFacilities, SkipsIdsWithoutARecord) {
  game.clubs[0].facilities = {404, 71, 405, 70};
  EXPECT_EQ(ids_of(club_facilities(game)), (std::vector<std::uint64_t>{71, 70}));
}

TEST_F(ClubFacilities, TakesTheFirstRecordOfARepeatedIdAndRepeatsARepeatedListing) {
  game.facilities.push_back(Facility{.id = 70, .kind = FacilityKind::ScoutingOffice, .level = 5});
  game.clubs[0].facilities = {70, 70};
  // Looked up only after the push_back, which may move the records and leave earlier pointers
  // dangling.
  auto found = club_facilities(game);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &game.facilities[0]);
  EXPECT_EQ(found[1], &game.facilities[0]);
  EXPECT_EQ(found[0]->kind, FacilityKind::TrainingPitches);
}

TEST_F(ClubFacilities, FacilitiesByIdsNeedNoClub) {
  const std::vector<std::uint64_t> ids{71, 1, 71};
  EXPECT_EQ(ids_of(facilities_by_ids(game, ids)), (std::vector<std::uint64_t>{71, 71}));
  EXPECT_TRUE(facilities_by_ids(game, {}).empty());
}

TEST(FindById, AnswersTheFirstMatchOrNothing) {
  GameState game = sample_game();
  EXPECT_EQ(find_by_id(game.players, 33), &game.players[3]);
  EXPECT_EQ(find_by_id(game.players, 9999), nullptr);
  const GameState& view = game;
  EXPECT_EQ(find_by_id(view.teams, 21), &view.teams[1]);
  // A found record can be changed through the pointer of a mutable game.
  find_by_id(game.facilities, 71)->level = 3;
  EXPECT_EQ(game.facilities[1].level, 3);
}

Player player_with_id(std::uint64_t id, std::string first_name) {
  Player player;
  player.id = id;
  player.first_name = std::move(first_name);
  return player;
}

// The indexed lookups answer what a scan from the front would, however the
// list changed since the last lookup.
TEST(FindThroughTheIndex, FollowsTheListThroughEveryChange) {
  GameState game;
  for (std::uint64_t id : {5, 3, 9}) game.players.push_back(player_with_id(id, "p" + std::to_string(id)));
  // Holds the game by reference, so each call searches the list as it stands then.
  auto found = [&](std::uint64_t id) {
    const Player* player = find_player(std::as_const(game), id);
    return player == nullptr ? std::string("none") : player->first_name;
  };
  EXPECT_EQ(found(3), "p3");
  EXPECT_EQ(found(4), "none");

  // Moves player 3 from index 1 to 0, so a remembered position would now give player 9.
  game.players.erase(game.players.begin());
  EXPECT_EQ(found(3), "p3");
  EXPECT_EQ(found(5), "none");
  game.players.push_back(player_with_id(4, "p4"));
  // Id 4 was missed earlier; that miss must not outlast the new record.
  EXPECT_EQ(found(4), "p4");

  // A list read from a damaged save may repeat an id: its first record wins.
  game.players.insert(game.players.begin(), player_with_id(9, "first nine"));
  EXPECT_EQ(found(9), "first nine");
  EXPECT_EQ(found(4), "p4");

  // A copied game finds its own records.
  const GameState copy = game;
  // The copy's players are 9, 3, 9, 4, so id 3 is at index 1, and the address must lie in the
  // copy's list.
  EXPECT_EQ(find_player(copy, 3), &copy.players[1]);
}

TEST(FindThroughTheIndex, GivesTheRecordOfAMutableGame) {
  GameState game = sample_game();
  EXPECT_EQ(find_player(game, 33), &game.players[3]);
  EXPECT_EQ(find_team(game, 21), &game.teams[1]);
  EXPECT_EQ(find_club(game, game.clubs.back().id), &game.clubs.back());
  EXPECT_EQ(find_fixture(game, 9999), nullptr);
}

}  // namespace
}  // namespace veldmark
