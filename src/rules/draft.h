#pragma once

// The Founder Draft: the youth club becomes a senior club. A pool of
// candidates, the squad the program would pick from it, and the commit that
// signs the squad and founds the Primary Division.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

inline constexpr std::size_t draft_squad_size = 28;

// The league places (best, worst) the staff project for a league of
// `league_clubs` on this difficulty; always 1 ≤ best ≤ worst, and worst is
// at most the league size whenever that is at least 1.
std::pair<std::uint32_t, std::uint32_t> projected_finish(std::uint32_t league_clubs, Difficulty difficulty);

// The draft's budget: 2,000,000 scaled by the difficulty.
std::int64_t founder_budget_for(Difficulty difficulty);

// A drafted player's weekly wage, also asked of each candidate in the pool:
// 200 up to overall 50, rising to 30000 at 100.
std::uint32_t draft_wage(std::uint8_t overall);

// Builds the pool once: 36 generated candidates, then the three best players
// of the U16 side. Nothing happens (and nothing is drawn) when the pool
// exists or the draft has been made. Fails, changing nothing, only when the
// game has no record ids left.
std::expected<void, std::string> draft_pool(GameState& game, GameRng& rng);

// The squad the program picks from the pool: the best 3 goalkeepers,
// 8 defenders, 8 midfielders and 5 attackers, then the best 4 of the rest.
std::vector<std::uint64_t> draft_auto_pick(const GameState& game);

// Signs the selection (topped up from the automatic pick to 28 players, or
// the automatic pick alone), founds the senior team, pays the investment,
// upgrades ground and facilities, creates the Primary Division and enters
// the senior phase. Fails, changing nothing, when the draft is not open or
// has been made (or the game has no record ids left).
std::expected<void, std::string> draft_commit(GameState& game, std::span<const std::uint64_t> selection,
    bool auto_build, GameRng& rng);

}  // namespace veldmark
