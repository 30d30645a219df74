#pragma once

// A late game for the command benchmarks, played through the command table
// as a client plays it: a club of the largest league (Iberia, 20 clubs)
// through the Youth Gateway, the Founder Draft and three senior seasons.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "api/command_table.h"

namespace veldmark::bench {

// How the message of an advance that turned the season ends.
inline constexpr std::string_view season_turned = " A new season begins.";

// One command through the table, as the dispatchers call it.
Answer<Reply> run_command(std::optional<GameState>& slot, std::string_view name, std::span<ArgValue> args = {});

// A club through the Youth Gateway and the Founder Draft, then `seasons`
// senior seasons with its contracts renewed after each; `after_each_day`, when
// given, sees the game after every advance. Nothing when a command on the way
// was refused.
std::optional<GameState> play_seasons(int seasons,
                                      const std::function<void(const GameState&)>& after_each_day = {});

// The game just after its third senior season ended; nothing when a command
// on the way was refused. Built once, on first use.
const std::optional<GameState>& three_seasons_game();

// The same club at the start of its first or its twentieth senior season
// (`season` 1 or 20), for the long-career figure. Built once, on first use.
const std::optional<GameState>& career_season_start(int season);

// The same game on the last day of its fourth season, every match of the
// season played and kept, before the season turns.
const std::optional<GameState>& season_end_game();

// The same game one matchday into its fourth season, so that the calendar
// and the live match have a match ahead of them.
const std::optional<GameState>& late_game();

}  // namespace veldmark::bench
