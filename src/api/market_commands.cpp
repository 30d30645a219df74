/*
 * Runs the draft, scouting, contract and transfer requests against the game rules and answers with
 * a view of the game. The order is the same throughout: the rule changes the game first, then the
 * view is built from what it left behind. If a rule fails, its error text is moved into the reply
 * and no view is built. Where a rule takes a generator, it comes from next_action_rng just before
 * the work starts.
 */
#include <algorithm>

#include "api/action_rng.h"
#include "api/build_game_view.h"
#include "api/draft_pool_view.h"
#include "api/game_commands.h"
#include "api/market_views.h"
#include "api/scouting_views.h"
#include "rules/contracts_renewal.h"
#include "rules/draft.h"
#include "rules/scouting_search.h"
#include "rules/scouting_signing.h"
#include "rules/transfers_buy.h"
#include "rules/transfers_sell.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// A deal that is turned down is still a value: accepted is false, and the message and a view go
// out as usual. Only an error leaves the view out. Callers run the rule inside the argument list,
// so it has finished with the game before build_game_view reads it here.
Answer<DealResult> deal_after(const GameState& game, std::expected<DealOutcome, std::string> deal) {
  if (!deal) return std::unexpected(std::move(deal.error()));
  return DealResult{deal->accepted, std::move(deal->message), build_game_view(game)};
}

}  // namespace

Answer<FounderDraftPoolView> api_founder_draft_pool(GameState& game) {
  if (!game.founder_draft_available) return std::unexpected("The Founder Draft is not available yet.");
  GameRng rng = next_action_rng(game);
  // The returned pool is only tested for an error; the reply itself is read from the game
  // afterwards.
  if (auto pool = draft_pool(game, rng); !pool) return std::unexpected(std::move(pool.error()));
  return founder_draft_pool_view(game);
}

Answer<GameView> api_founder_draft_commit(GameState& game, std::vector<std::uint64_t> picks, bool auto_build) {
  GameRng rng = next_action_rng(game);
  if (auto commit = draft_commit(game, picks, auto_build, rng); !commit) return std::unexpected(std::move(commit.error()));
  return build_game_view(game);
}

Answer<ScoutReportView> api_scout_player(GameState& game, std::uint64_t player_id) {
  GameRng rng = next_action_rng(game);
  const Player* player = find_by_id(game.players, player_id);
  if (player == nullptr) return std::unexpected("No such player");
  return scout_report_view(game, rng, *player);
}

Answer<ScoutingView> api_scouting(const GameState& game) { return scouting_view(game); }

Answer<ScoutingView> api_scout_search(GameState& game, std::string_view focus) {
  GameRng rng = next_action_rng(game);
  // Only the error is used here. On success the reply comes from the game, which scouting_view
  // reads after the search.
  if (auto search = run_scout_search(game, rng, focus); !search) return std::unexpected(std::move(search.error()));
  return scouting_view(game);
}

Answer<GameView> api_sign_player(GameState& game, std::uint64_t player_id) {
  if (auto signing = sign_scouted_player(game, player_id); !signing) {
    return std::unexpected(std::move(signing.error()));
  }
  return build_game_view(game);
}

Answer<ContractsView> api_contracts(const GameState& game) { return contracts_view(game); }

Answer<DealResult> api_offer_renewal(GameState& game, std::uint64_t player_id, std::uint32_t years,
                                     std::uint32_t wage) {
  GameRng rng = next_action_rng(game);
  return deal_after(game, evaluate_renewal(game, rng, player_id, years, wage));
}

Answer<TransferMarketView> api_transfer_market(const GameState& game) { return transfer_market_view(game); }

Answer<DealResult> api_make_offer(GameState& game, std::uint64_t player_id, std::int64_t fee) {
  GameRng rng = next_action_rng(game);
  return deal_after(game, buy_player(game, rng, player_id, fee));
}

Answer<DealResult> api_accept_offer(GameState& game, std::uint64_t offer_id) {
  auto accepted = accept_incoming_offer(game, offer_id);
  if (!accepted) return std::unexpected(std::move(accepted.error()));
  // Success brings just a message, so accepted is fixed at true; this rule has no
  // refused-but-valid answer as deal_after does.
  return DealResult{true, std::move(*accepted), build_game_view(game)};
}

Answer<GameView> api_reject_offer(GameState& game, std::uint64_t offer_id) {
  // Erases by id and keeps the count. A count of 0 means no offer has this id, so rejecting the
  // same offer twice gives the error the second time.
  const auto removed = std::erase_if(game.transfer_offers, [&](const TransferOffer& offer) { return offer.id == offer_id; });
  if (removed == 0) return std::unexpected("That offer no longer stands.");
  return build_game_view(game);
}

}  // namespace veldmark
