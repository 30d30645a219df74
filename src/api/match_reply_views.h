#pragma once

// The match report and the live match view, built from the game.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "api/match_views.h"
#include "state/game_state.h"

namespace veldmark {

// One view per event, in order.
std::vector<MatchEventView> match_event_views(const GameState& game, std::span<const MatchEvent> events);

// A match player's row at `minute`. A player on the pitch shows his
// condition less what the match has cost him so far; the stored record is
// not changed.
LineupPlayerView lineup_player_row(const Player& player, std::uint32_t day, std::uint8_t minute, bool on_pitch,
    std::optional<float> rating);

// The report of a played fixture and its stored result.
MatchReportView match_report_view(const GameState& game, const Fixture& fixture, const MatchResult& result);

// The user's match in progress, or "No match in progress." / "Match not found.".
std::expected<LiveMatchView, std::string> live_match_view(const GameState& game);

}  // namespace veldmark
