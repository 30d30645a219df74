// The user's matches played live, over the Youth Gateway and two senior
// seasons, with scouting, signings, purchases, sales and renewals along the
// way; the game's invariants are checked after every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/advance.h"
#include "rules/contracts_renewal.h"
#include "rules/draft.h"
#include "rules/live_match.h"
#include "rules/new_game.h"
#include "rules/run_invariants.h"
#include "rules/scouting_search.h"
#include "rules/scouting_signing.h"
#include "rules/transfers_buy.h"
#include "rules/transfers_sell.h"
#include "rules/transfers_targets.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"
#include "sim/seeds.h"

namespace veldmark {
namespace {

// Counts of what one run has done, with two uses: the test demands that the trades and renewals
// really happened, and the defaulted equality compares two runs in one step. The live count also
// drives shop(), which picks its turns by the remainder of the matches played.
struct Tally {
  int live = 0;
  int substitutions = 0;
  int sweeps = 0;
  int signed_prospects = 0;
  int bought = 0;
  int sold = 0;
  int renewed = 0;
  int season_ends = 0;

  bool operator==(const Tally&) const = default;
};

// Owns one game and plays it through the public rules. Each action that needs chance takes a fresh
// generator from next_rng(), so the seed and the order of calls fix the whole run; an extra or
// reordered call changes what follows.
class LiveRun {
 public:
  explicit LiveRun(std::uint64_t seed)
      : game_(generate_new_game(
            {.club_name = "Harbour Rovers", .country = "Caledonia", .difficulty = Difficulty::Easy, .seed = seed})) {
    check("new game");
  }

  // One user matchday played live: two windows, a substitution, the finish.
  // False when the user has no match to play.
  bool play_live_match() {
    // The nonce is spent before it is known whether there is a match, so a call that returns false
    // still moves the later seeds on.
    GameRng kick_off = next_rng();
    if (!start_live_match(game_, kick_off)) return false;
    check("kick-off");
    for (const std::uint8_t minute : {25, 60}) {
      GameRng rng = next_rng();
      EXPECT_TRUE(sim_live_to_minute(game_, rng, minute).has_value());
      check("minute " + std::to_string(minute));
    }
    // Comes after the window to minute 60 and before the finish, because substitute() reads the
    // match in progress.
    substitute();
    GameRng rng = next_rng();
    const auto finished = finish_live_match(game_, rng);
    EXPECT_TRUE(finished.has_value());
    if (finished) log_.push_back(finished->message.value_or("played " + std::to_string(finished->fixture_id)));
    ++tally_.live;
    check("finish");
    return true;
  }

  void advance() {
    GameRng rng = next_rng();
    const AdvanceResult result = advance_calendar(game_, rng, AdvanceMode::Play);
    // The season's end is recognised by the wording of the message. If that text changes,
    // season_ends stays at 0 and the second loop in play_live_run() runs to its step limit.
    if (result.message.ends_with(" A new season begins.")) {
      ++tally_.season_ends;
      // Runs before the check below, so the invariants are tested with the sale and the renewals
      // included.
      sell_and_renew();
    }
    log_.push_back(result.message);
    check("advance: " + result.message);
  }

  void draft() {
    GameRng pool_rng = next_rng();
    ASSERT_TRUE(draft_pool(game_, pool_rng).has_value());
    GameRng commit_rng = next_rng();
    ASSERT_TRUE(draft_commit(game_, {}, true, commit_rng).has_value());
    check("draft");
  }

  // A scouting sweep and the cheapest prospect, a purchase of the weakest
  // target at his value, by turns.
  void shop() {
    // Scouting falls on live matches 1, 7, 13 and so on: 1 and 13 search "domestic", 7 and 19
    // "youth". The count includes the gateway matches, so the first turn after the draft depends
    // on how many those were.
    if (tally_.live % 6 == 1 && balance() >= 200'000) {
      GameRng rng = next_rng();
      if (run_scout_search(game_, rng, tally_.live % 12 == 1 ? "domestic" : "youth")) ++tally_.sweeps;
      // Sorted as a copy, which leaves the order of the game's own pool alone.
      std::vector<std::uint64_t> shortlist = game_.scouting_pool;
      std::ranges::sort(shortlist, {}, [&](std::uint64_t id) { return fee_of(id); });
      // A signing may take at most a quarter of the balance: with 400,000 in hand, a fee of up to
      // 100,000.
      if (!shortlist.empty() && fee_of(shortlist.front()) <= balance() / 4 &&
          sign_scouted_player(game_, shortlist.front())) {
        ++tally_.signed_prospects;
      }
      check("scouting");
    }
    // Matches 4, 10, 16 and so on, three away from the scouting turns, so one call never does
    // both.
    if (tally_.live % 6 == 4) {
      const std::vector<const Player*> targets = transfer_targets(game_);
      // The price must leave at least 500,000 in the balance; the empty test comes first because
      // back() needs an element.
      if (!targets.empty() && market_value(*targets.back()) <= balance() - 500'000) {
        const std::uint64_t id = targets.back()->id;
        GameRng rng = next_rng();
        const auto deal = buy_player(game_, rng, id, market_value(*find_by_id(game_.players, id)));
        EXPECT_TRUE(deal.has_value());
        // A bid may be turned down without failing the test; an error may not.
        if (deal && deal->accepted) ++tally_.bought;
        check("purchase");
      }
    }
  }

  const GameState& game() const { return game_; }
  const Tally& tally() const { return tally_; }
  const std::vector<std::string>& log() const { return log_; }

 private:
  // The nonce is raised before use and kept in the game, so no two calls share a nonce and the
  // final state comparison covers it too.
  GameRng next_rng() { return action_seed(game_.world_seed, ++game_.rng_nonce); }

  void check(const std::string& step) { testing::expect_run_invariants(game_, step); }

  std::int64_t balance() const {
    const Club* club = find_by_id(game_.clubs, game_.player_club);
    return club == nullptr ? 0 : club->finance.balance;
  }

  std::int64_t fee_of(std::uint64_t id) const {
    const Player* player = find_by_id(game_.players, id);
    return player == nullptr ? 0 : scouting_fee(overall_rating(*player), player->age);
  }

  void substitute() {
    const LiveMatch& match = *game_.live_match;
    const std::vector<std::uint64_t>& lineup = match.player_is_home ? match.home_lineup : match.away_lineup;
    // Before the draft there is no senior team to name, and the U16 side is the one playing.
    const Team* team = find_by_id(game_.teams, game_.player_team_senior.value_or(game_.player_team_u16));
    if (lineup.empty() || team == nullptr) return;
    // Squad members are offered in turn for the last man of the line-up, and those already playing
    // are refused, so the first success is a usable substitute. With nobody usable, nothing is
    // counted.
    for (const std::uint64_t id : team->players) {
      if (make_live_sub(game_, lineup.back(), id)) {
        ++tally_.substitutions;
        check("substitution");
        return;
      }
    }
  }

  // After a season end: the first rival offer is taken, and every deal in
  // its final year is offered a little over the player's demand.
  void sell_and_renew() {
    if (!game_.transfer_offers.empty()) {
      EXPECT_TRUE(accept_incoming_offer(game_, game_.transfer_offers.front().id).has_value());
      ++tally_.sold;
    }
    // The ids are gathered first, so no renewal works on the game while its contracts are being
    // looped over.
    std::vector<std::uint64_t> final_year;
    for (const Contract& contract : game_.contracts) {
      if (contract.club == game_.player_club && contract.status == ContractStatus::Expiring) {
        final_year.push_back(contract.player);
      }
    }
    for (const std::uint64_t id : final_year) {
      const Player* player = find_by_id(game_.players, id);
      // A quarter over the demand, rounded down: a demand of 1,001 gives 5,005 / 4 = 1,251.
      const std::uint32_t wage = player == nullptr ? 0 : wage_demand(overall_rating(*player)) * 5 / 4;
      GameRng rng = next_rng();
      const auto deal = evaluate_renewal(game_, rng, id, 2, wage);
      EXPECT_TRUE(deal.has_value());
      if (deal && deal->accepted) ++tally_.renewed;
    }
  }

  GameState game_;
  Tally tally_;
  std::vector<std::string> log_;
};

LiveRun play_live_run(std::uint64_t seed) {
  LiveRun run(seed);
  // Plays whenever a match is due and otherwise moves the calendar. The 600 steps keep a stalled
  // game from looping for ever; the expectation after the loop then reports it.
  for (int step = 0; step < 600 && !run.game().founder_draft_available; ++step) {
    if (!run.play_live_match()) run.advance();
  }
  EXPECT_TRUE(run.game().founder_draft_available);
  run.draft();
  for (int step = 0; step < 600 && run.tally().season_ends < 2; ++step) {
    if (run.play_live_match()) {
      run.shop();
    } else {
      run.advance();
    }
  }
  return run;
}

TEST(LiveMatchSeasonRun, PlaysLiveTradesAndRenewsOverTwoSeasonsTwiceAlike) {
  const LiveRun first = play_live_run(424242);
  // A failed ASSERT in a helper leaves just that helper, so the failures are gathered here before
  // the results are read.
  ASSERT_FALSE(::testing::Test::HasFailure());
  const Tally& tally = first.tally();
  EXPECT_EQ(tally.season_ends, 2);
  EXPECT_GT(tally.live, 40);
  EXPECT_GT(tally.substitutions, 0);
  EXPECT_GT(tally.sweeps, 0);
  EXPECT_GT(tally.signed_prospects, 0);
  EXPECT_GT(tally.bought, 0);
  EXPECT_GT(tally.sold, 0);
  EXPECT_GT(tally.renewed, 0);
  EXPECT_EQ(first.game().phase, Phase::Senior);
  EXPECT_FALSE(first.game().live_match.has_value());

  // The same seed again must give the same counts, messages and final state; the log shows where
  // two runs first part.
  const LiveRun second = play_live_run(424242);
  EXPECT_EQ(second.tally(), tally);
  EXPECT_EQ(second.log(), first.log());
  EXPECT_TRUE(second.game() == first.game());
}

}  // namespace
}  // namespace veldmark
