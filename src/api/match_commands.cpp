#include <fmt/format.h>

#include "api/action_rng.h"
#include "api/build_game_view.h"
#include "api/game_commands.h"
#include "api/match_reply_views.h"
#include "rules/advance.h"
#include "rules/live_match.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// The live match as it stands after a rule changed it; the rule's changes
// stay even when the view cannot be built.
Answer<LiveMatchView> after_live_rule(const GameState& game, std::expected<void, std::string> rule) {
  if (!rule) return std::unexpected(std::move(rule.error()));
  return live_match_view(game);
}

}  // namespace

Answer<AdvanceDayResult> api_advance_day(GameState& game, std::string_view mode) {
  GameRng rng = next_action_rng(game);
  AdvanceResult advanced = advance_calendar(game, rng, parse_advance_mode(mode));
  return AdvanceDayResult{build_game_view(game), advanced.played_match_id, std::move(advanced.message)};
}

Answer<MatchReportView> api_get_match(const GameState& game, std::uint64_t match_id) {
  const Fixture* fixture = find_by_id(game.fixtures, match_id);
  if (fixture == nullptr) return std::unexpected("No such match");
  if (!fixture->result) return std::unexpected("Match has not been played");
  return match_report_view(game, *fixture, *fixture->result);
}

Answer<LiveMatchView> api_start_match(GameState& game) {
  GameRng rng = next_action_rng(game);
  return after_live_rule(game, start_live_match(game, rng));
}

Answer<LiveMatchView> api_sim_to(GameState& game, std::uint8_t minute) {
  GameRng rng = next_action_rng(game);
  return after_live_rule(game, sim_live_to_minute(game, rng, minute));
}

Answer<LiveMatchView> api_make_sub(GameState& game, std::uint64_t off, std::uint64_t on) {
  return after_live_rule(game, make_live_sub(game, off, on));
}

Answer<FinishMatchResult> api_finish_match(GameState& game) {
  GameRng rng = next_action_rng(game);
  // The report is taken as soon as the result is stored: the last gateway
  // game's end clears the gateway's results and releases the squad that
  // played it.
  Answer<MatchReportView> report = std::unexpected(std::string("Match has not been played"));
  auto finished = finish_live_match(game, rng, [&](const GameState& stored, const Fixture& fixture) {
    report = api_get_match(stored, fixture.id);
  });
  if (!finished) return std::unexpected(std::move(finished.error()));
  if (!report) return std::unexpected(std::move(report.error()));
  std::string message = finished->message.value_or(
      fmt::format("{} {}-{} {}", report->home_name, report->home_goals, report->away_goals, report->away_name));
  return FinishMatchResult{std::move(*report), build_game_view(game), std::move(message)};
}

}  // namespace veldmark
