// Small scripted games through the command table that move players between
// squads and clubs, checking that the squad lists and the wage bill stay true
// to the players and contracts, and that the market waits for a live match
// to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/command_client.h"
#include "rules/run_invariants.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

using api_testing::CommandClient;

constexpr std::string_view market_closed = "Finish the match in progress first.";

std::int64_t contract_wages(const GameState& game) {
  std::int64_t wages = 0;
  for (const Contract& contract : game.contracts) {
    if (contract.club == game.player_club) wages += contract.wage;
  }
  return wages;
}

bool lists(const GameState& game, std::uint64_t team_id, std::uint64_t player_id) {
  const Team* team = find_by_id(game.teams, team_id);
  return team != nullptr && contains_id(team->players, player_id);
}

class ClubRecords : public ::testing::Test {
 protected:
  void start_new_game(Difficulty difficulty, std::uint64_t seed) {
    NewGameOptions options;
    options.club_name = "Harbour Town Athletic";
    options.country = "Iberia";
    options.difficulty = difficulty;
    options.seed = seed;
    ASSERT_TRUE(client.expect_ok<GameView>("new_game", {options}).has_value());
  }

  GameState& game() { return *client.slot; }

  // The state the reply shows agrees with the game's records.
  void expect_records_agree(const GameView& view, const std::string& step) {
    EXPECT_EQ(view.finance.weekly_wages, contract_wages(game())) << step;
    testing::expect_run_invariants(game(), step);
  }

  // The Founder Draft without playing the gateway first: how it was reached
  // plays no part here.
  std::optional<GameView> commit_draft(std::vector<std::uint64_t> picks, bool auto_build) {
    game().founder_draft_available = true;
    return client.expect_ok<GameView>("founder_draft_commit", {std::move(picks), auto_build});
  }

  // An offer from the first rival club with a senior side.
  std::uint64_t rival_offer_for(std::uint64_t player_id) {
    const auto rival = std::ranges::find_if(game().teams, [&](const Team& team) {
      return team.level == TeamLevel::Senior && team.club != game().player_club;
    });
    EXPECT_NE(rival, game().teams.end());
    const std::uint64_t offer_id = game().ids.next++;
    game().transfer_offers.push_back({offer_id, player_id, rival->club, 1'000'000});
    return offer_id;
  }

  // The renewal goes in until the player takes it; each try is a new draw.
  std::optional<GameView> renew_until_accepted(std::uint64_t player_id, std::uint32_t wage) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      auto deal = client.expect_ok<DealResult>("offer_renewal", {player_id, std::uint32_t{3}, wage});
      if (!deal) return std::nullopt;
      if (deal->accepted) return deal->state;
    }
    ADD_FAILURE() << "the renewal at " << wage << " was never accepted";
    return std::nullopt;
  }

  // Plays matchdays at once until the season turns.
  std::optional<GameView> play_out_the_season() {
    for (int step = 0; step < 80; ++step) {
      auto advanced = client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
      if (!advanced) return std::nullopt;
      if (advanced->message.ends_with(" A new season begins.")) return advanced->state;
    }
    ADD_FAILURE() << "the season never ended";
    return std::nullopt;
  }

  CommandClient client;
};

// Graduates of the Founder Draft stay listed by the U16 side as they join the
// senior side. One sold and one whose contract ran out must leave both lists.
TEST_F(ClubRecords, PlayersWhoLeaveAreListedByNoSquadOfTheClub) {
  start_new_game(Difficulty::Medium, 1);
  const std::uint64_t u16 = game().player_team_u16;
  game().founder_draft_available = true;
  const auto pool = client.expect_ok<FounderDraftPoolView>("founder_draft_pool");
  ASSERT_TRUE(pool.has_value());
  std::vector<std::uint64_t> graduates;
  for (const DraftCandidateView& candidate : pool->candidates) {
    if (lists(game(), u16, candidate.player_id)) graduates.push_back(candidate.player_id);
  }
  ASSERT_EQ(graduates.size(), 3u);
  const auto drafted = commit_draft(graduates, false);
  ASSERT_TRUE(drafted.has_value());
  const std::uint64_t senior = *game().player_team_senior;
  for (const std::uint64_t id : graduates) {
    EXPECT_TRUE(lists(game(), senior, id) && lists(game(), u16, id)) << id;
  }
  expect_records_agree(*drafted, "draft");

  const std::uint64_t sold = graduates[0];
  const std::uint64_t released = graduates[1];
  const auto sale = client.expect_ok<DealResult>("accept_offer", {rival_offer_for(sold)});
  ASSERT_TRUE(sale.has_value());
  const Player* buyer_player = find_by_id(game().players, sold);
  ASSERT_NE(buyer_player, nullptr);
  ASSERT_TRUE(buyer_player->team.has_value());
  for (const Team& team : game().teams) {
    EXPECT_EQ(contains_id(team.players, sold), team.id == *buyer_player->team) << "team " << team.id;
  }
  expect_records_agree(sale->state, "sale");

  for (Contract& contract : game().contracts) {
    if (contract.player == released) contract.end_season = game().season_index;
  }
  const auto next_season = play_out_the_season();
  ASSERT_TRUE(next_season.has_value());
  EXPECT_EQ(find_by_id(game().players, released), nullptr);
  for (const Team& team : game().teams) {
    EXPECT_FALSE(contains_id(team.players, released)) << "team " << team.id;
  }
  expect_records_agree(*next_season, "expiry");
}

// A youngster signed before the draft and renewed at a huge wage once drove
// the bill below zero; the bill is the sum of the contracts at every step.
TEST_F(ClubRecords, TheWageBillIsTheSumOfTheContracts) {
  start_new_game(Difficulty::Easy, 1);
  const auto found = client.expect_ok<ScoutingView>("scout_search", {std::string("youth")});
  ASSERT_TRUE(found.has_value());
  const auto prospect = std::ranges::find_if(found->prospects, [](const ProspectView& p) { return p.can_sign; });
  ASSERT_NE(prospect, found->prospects.end());
  const std::uint64_t youngster = prospect->player_id;
  const auto signing = client.expect_ok<GameView>("sign_player", {youngster});
  ASSERT_TRUE(signing.has_value());
  expect_records_agree(*signing, "signing");

  const auto huge_raise = renew_until_accepted(youngster, 4'000'000'000u);
  ASSERT_TRUE(huge_raise.has_value());
  expect_records_agree(*huge_raise, "renewal at a huge wage");

  const auto drafted = commit_draft({}, true);
  ASSERT_TRUE(drafted.has_value());
  expect_records_agree(*drafted, "draft");

  const auto cut = renew_until_accepted(youngster, 20'000);
  ASSERT_TRUE(cut.has_value());
  EXPECT_GE(cut->finance.weekly_wages, 0);
  expect_records_agree(*cut, "renewal at 20,000");

  const auto market = client.expect_ok<TransferMarketView>("transfer_market");
  ASSERT_TRUE(market.has_value() && !market->targets.empty());
  const TransferTargetView& target = market->targets.back();
  Finance& finance = find_by_id(game().clubs, game().player_club)->finance;
  finance.balance = std::max(finance.balance, target.value);
  const auto purchase = client.expect_ok<DealResult>("make_offer", {target.player_id, target.value});
  ASSERT_TRUE(purchase.has_value());
  ASSERT_TRUE(purchase->accepted);  // the full value is accepted without a draw
  expect_records_agree(purchase->state, "purchase");

  const auto sale = client.expect_ok<DealResult>("accept_offer", {rival_offer_for(target.player_id)});
  ASSERT_TRUE(sale.has_value());
  expect_records_agree(sale->state, "sale");

  for (Contract& contract : game().contracts) {
    if (contract.player == youngster) contract.end_season = game().season_index;
  }
  const auto next_season = play_out_the_season();
  ASSERT_TRUE(next_season.has_value());
  EXPECT_EQ(find_by_id(game().players, youngster), nullptr);
  expect_records_agree(*next_season, "expiry");
}

// A sale or purchase in mid-match would move a player on the pitch to
// another club: the deals wait for the final whistle, and a substitute can
// only come from the user's bench.
TEST_F(ClubRecords, TheMarketWaitsForTheLiveMatch) {
  start_new_game(Difficulty::Easy, 1);
  const auto found = client.expect_ok<ScoutingView>("scout_search", {std::string("youth")});
  ASSERT_TRUE(found.has_value() && !found->prospects.empty());
  const std::uint64_t prospect = found->prospects.front().player_id;
  ASSERT_TRUE(commit_draft({}, true).has_value());

  const auto live = client.expect_ok<LiveMatchView>("start_match");
  ASSERT_TRUE(live.has_value());
  const LiveMatch& match = *game().live_match;
  const std::uint64_t ours_on_pitch = (match.player_is_home ? match.home_lineup : match.away_lineup).front();
  const std::uint64_t theirs_on_pitch = (match.player_is_home ? match.away_lineup : match.home_lineup).front();
  const std::uint64_t offer = rival_offer_for(ours_on_pitch);
  const GameState before = game();

  client.expect_refused("accept_offer", {offer}, market_closed);
  client.expect_refused("sign_player", {prospect}, market_closed);
  client.expect_refused("make_offer", {theirs_on_pitch, std::int64_t{1}}, market_closed);
  client.expect_refused("make_sub", {ours_on_pitch, theirs_on_pitch}, "That substitute isn't available.");
  // Only the bid's generator was used up.
  EXPECT_EQ(game().rng_nonce, before.rng_nonce + 1);
  GameState after = game();
  after.rng_nonce = before.rng_nonce;
  EXPECT_EQ(after, before);

  ASSERT_TRUE(client.expect_ok<FinishMatchResult>("finish_match").has_value());
  const auto sale = client.expect_ok<DealResult>("accept_offer", {offer});
  ASSERT_TRUE(sale.has_value());
  EXPECT_TRUE(sale->accepted);
  expect_records_agree(sale->state, "sale after the match");
}

}  // namespace
}  // namespace veldmark
