// A player's contract and the offers for him, followed through the commands
// from a new game to the third season: a prospect signed from the shortlist
// and then drafted holds one contract, the one a renewal extends, and a
// player who leaves on a free takes the offers for him with him.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/command_client.h"
#include "rules/run_invariants.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

using api_testing::CommandClient;

// The reference points into the client's own slot, so a test sees the effect of later commands
// through it without fetching the game again.
GameState& start(CommandClient& client, std::uint64_t seed) {
  NewGameOptions options;
  options.club_name = "Probe FC";
  options.country = "Iberia";
  options.difficulty = Difficulty::Easy;
  options.seed = seed;
  client.expect_ok<GameView>("new_game", {options});
  return *client.slot;
}

void play(CommandClient& client) {
  client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
  testing::expect_run_invariants(*client.slot, "after a play");
}

// Plays on until `stop` holds, checking every step: `before_each` sees the
// game as it stands before each play.
void play_until(CommandClient& client, const std::function<bool(const GameState&)>& stop,
                const std::function<void(const GameState&)>& before_each = [](const GameState&) {}) {
  // Gives up after 400 plays, or as soon as a failure is recorded, so a broken game can neither
  // loop for ever nor bury its first error.
  for (int step = 0; step < 400 && !stop(*client.slot) && !::testing::Test::HasFailure(); ++step) {
    before_each(*client.slot);
    play(client);
  }
  ASSERT_TRUE(stop(*client.slot));
}

// Searches the contract list itself rather than the player's own contract field, so a leftover
// second contract shows up as a second id.
std::vector<std::uint64_t> contracts_of(const GameState& game, std::uint64_t player) {
  std::vector<std::uint64_t> ids;
  for (const Contract& contract : game.contracts) {
    if (contract.player == player) ids.push_back(contract.id);
  }
  return ids;
}

TEST(ContractsAndOffers, ADraftedProspectHoldsTheDraftsContractAloneAndKeepsItsRenewal) {
  CommandClient client;
  GameState& game = start(client, 2);
  // This id and the contract ids below belong to seed 2 and this exact order of commands; changing
  // either can shift them.
  constexpr std::uint64_t prospect = 783;
  client.expect_ok<ScoutingView>("scout_search", {std::string("youth")});
  client.expect_ok<GameView>("sign_player", {prospect});
  ASSERT_EQ(contracts_of(game, prospect), std::vector<std::uint64_t>{787});
  for (int i = 0; i < 12; ++i) play(client);
  ASSERT_TRUE(game.founder_draft_available);

  client.expect_ok<GameView>("founder_draft_commit", {std::vector<std::uint64_t>{prospect}, false});
  testing::expect_run_invariants(game, "after the draft");
  // The draft's contract 825 has taken the place of 787 from the signing; both ids would be listed
  // if the old one had stayed.
  EXPECT_EQ(contracts_of(game, prospect), std::vector<std::uint64_t>{825});
  EXPECT_EQ(find_by_id(game.players, prospect)->contract, std::optional<std::uint64_t>(825));
  const auto rows = client.expect_ok<ContractsView>("contracts");
  ASSERT_TRUE(rows.has_value());
  const auto row = std::ranges::find(rows->rows, prospect, &ContractRowView::player_id);
  // The row is dereferenced for its suggested wage below, so the test must stop here if the player
  // has none.
  ASSERT_NE(row, rows->rows.end());
  EXPECT_EQ(std::ranges::count(rows->rows, prospect, &ContractRowView::player_id), 1);

  const auto renewed =
      client.expect_ok<DealResult>("offer_renewal", {prospect, std::uint32_t{4}, 2 * row->suggested_wage});
  ASSERT_TRUE(renewed.has_value());
  ASSERT_TRUE(renewed->accepted) << renewed->message;
  testing::expect_run_invariants(game, "after the renewal");
  const Contract* contract = find_by_id(game.contracts, 825);
  ASSERT_NE(contract, nullptr);
  // The years count from the current season. Its index is at least 0, so the deal ends at 4 or
  // later and is still running when play stops at season 3.
  EXPECT_EQ(contract->end_season, game.season_index + 4);

  play_until(client, [](const GameState& now) { return now.season_index == 3; });
  EXPECT_NE(find_by_id(game.players, prospect), nullptr);
  EXPECT_EQ(contracts_of(game, prospect), std::vector<std::uint64_t>{825});
}

TEST(ContractsAndOffers, APlayerWhoLeavesOnAFreeTakesTheOffersForHimAlong) {
  CommandClient client;
  GameState& game = start(client, 1);
  play_until(client, [](const GameState& now) { return now.founder_draft_available; });
  client.expect_ok<GameView>("founder_draft_commit", {std::vector<std::uint64_t>{}, true});

  constexpr std::uint64_t leaver = 790;
  constexpr std::uint64_t offer = 1804;
  bool offered = false;
  // The flag is overwritten before each play, so it ends up describing the game just before the
  // play that reached season 3, not whether the offer ever stood.
  play_until(
      client, [](const GameState& now) { return now.season_index == 3; },
      [&](const GameState& now) {
        const TransferOffer* standing = find_by_id(now.transfer_offers, offer);
        offered = standing != nullptr && standing->player == leaver;
      });
  // Without this, the two checks below would also pass for a player or an offer that had never
  // existed.
  ASSERT_TRUE(offered) << "offer " << offer << " for player " << leaver << " stood until the season turned";
  EXPECT_EQ(find_by_id(game.players, leaver), nullptr);
  EXPECT_EQ(find_by_id(game.transfer_offers, offer), nullptr);
}

}  // namespace
}  // namespace veldmark
