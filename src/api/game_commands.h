#pragma once

// One operation per game command. Each takes the running game, already
// locked by its caller, and the command's decoded arguments, and answers one
// reply record or the sentence the player sees.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/game_view.h"
#include "api/match_views.h"
#include "api/reply_views.h"
#include "api/tactics_input.h"
#include "rules/new_game_options.h"
#include "state/game_state.h"

namespace veldmark {

template <class T>
using Answer = std::expected<T, std::string>;

// Starting and viewing a game.
Answer<GameView> api_new_game(std::optional<GameState>& slot, const NewGameOptions& options);
Answer<GameView> api_get_state(const GameState& game);

// The calendar and the user's matches.
Answer<AdvanceDayResult> api_advance_day(GameState& game, std::string_view mode);
Answer<MatchReportView> api_get_match(const GameState& game, std::uint64_t match_id);
Answer<LiveMatchView> api_start_match(GameState& game);
Answer<LiveMatchView> api_sim_to(GameState& game, std::uint8_t minute);
Answer<LiveMatchView> api_make_sub(GameState& game, std::uint64_t off, std::uint64_t on);
Answer<FinishMatchResult> api_finish_match(GameState& game);

// Squad and club settings.
Answer<GameView> api_set_tactics(GameState& game, std::uint64_t team_id, TacticsInput tactics);
Answer<GameView> api_set_training_focus(GameState& game, std::string_view focus);
Answer<GameView> api_set_delegate_training(GameState& game, bool delegated);
Answer<GameView> api_upgrade_facility(GameState& game, std::string_view kind);
Answer<GameView> api_upgrade_stadium(GameState& game);

// The Founder Draft.
Answer<FounderDraftPoolView> api_founder_draft_pool(GameState& game);
Answer<GameView> api_founder_draft_commit(GameState& game, std::vector<std::uint64_t> picks, bool auto_build);

// Scouting, contracts and transfers.
Answer<ScoutReportView> api_scout_player(GameState& game, std::uint64_t player_id);
Answer<ScoutingView> api_scouting(const GameState& game);
Answer<ScoutingView> api_scout_search(GameState& game, std::string_view focus);
Answer<GameView> api_sign_player(GameState& game, std::uint64_t player_id);
Answer<ContractsView> api_contracts(const GameState& game);
Answer<DealResult> api_offer_renewal(GameState& game, std::uint64_t player_id, std::uint32_t years,
                                     std::uint32_t wage);
Answer<TransferMarketView> api_transfer_market(const GameState& game);
Answer<DealResult> api_make_offer(GameState& game, std::uint64_t player_id, std::int64_t fee);
Answer<DealResult> api_accept_offer(GameState& game, std::uint64_t offer_id);
Answer<GameView> api_reject_offer(GameState& game, std::uint64_t offer_id);

// The starting countries as the new-game screen lists them; needs no game.
Answer<std::vector<CountryTemplateView>> api_country_templates();

}  // namespace veldmark
