#pragma once

// The user's own match played live: kick-off, windows of minutes up to a
// chosen minute, substitutions, and the finish that records the result. The
// match in progress is the game's `live_match`, so it survives a save.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

inline constexpr std::uint8_t live_substitution_limit = 5;

// Kicks off the user's next match: the calendar moves to its day and the
// other fixtures of that day are played at once. A match already in progress
// is left as it is.
std::expected<void, std::string> start_live_match(GameState& game, GameRng& rng);

// Plays the match in progress on from its minute to `minute` (at most 90) in
// one window, sending off players on a second booking or a straight red.
std::expected<void, std::string> sim_live_to_minute(GameState& game, GameRng& rng, std::uint8_t minute);

// Brings `on` on for `off` in the user's line-up. Only a bench player of the
// user's team may come on: nobody in either line-up, and nobody sent off in
// this match.
std::expected<void, std::string> make_live_sub(GameState& game, std::uint64_t off, std::uint64_t on);

struct LiveMatchFinish {
  std::uint64_t fixture_id = 0;
  // What the rest of the matchday had to say, if anything.
  std::optional<std::string> message;
};

// Sees the game and the fixture once its result is stored, before the rest of
// the matchday runs: the end of the Youth Gateway that may follow clears the
// gateway's results and can release the players who took part.
using LiveResultStored = std::function<void(const GameState&, const Fixture&)>;

// Plays any remaining minutes, stores the result, enters it into the table,
// credits the players, runs the rest of the matchday and reviews the user's
// red cards. A failure leaves the match in progress and the game unchanged.
std::expected<LiveMatchFinish, std::string> finish_live_match(GameState& game, GameRng& rng,
    const LiveResultStored& on_stored = {});

// (player id, rating) of everybody on the pitch now, home side first, in
// line-up order. Substituted and sent-off players have no rating.
std::vector<std::pair<std::uint64_t, float>> live_match_ratings(const GameState& game, const LiveMatch& match,
    std::uint64_t home_team, std::uint64_t away_team);

// The same ratings by player id; empty when the match's fixture is missing.
std::map<std::uint64_t, float> live_player_ratings(const GameState& game, const LiveMatch& match);

}  // namespace veldmark
