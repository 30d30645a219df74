#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "rules/live_match.h"
#include "rules/live_match_sides.h"
#include "state/state_helpers.h"

namespace veldmark {

std::expected<void, std::string> make_live_sub(GameState& game, std::uint64_t off, std::uint64_t on) {
  if (!game.live_match) {
    return std::unexpected(std::string("No match is in progress."));
  }
  LiveMatch& match = *game.live_match;
  if (match.minute >= 90) {
    return std::unexpected(std::string("The match is over."));
  }
  if (match.subs_used >= live_substitution_limit) {
    return std::unexpected(fmt::format("You've used all {} substitutions.", live_substitution_limit));
  }
  std::vector<std::uint64_t>& lineup = match.player_is_home ? match.home_lineup : match.away_lineup;
  const std::vector<std::uint64_t>& opponents = match.player_is_home ? match.away_lineup : match.home_lineup;
  const auto slot = std::ranges::find(lineup, off);
  if (slot == lineup.end()) {
    return std::unexpected(std::string("That player isn't on the pitch."));
  }
  // The bench: fit players of the user's team in neither line-up and not sent
  // off. A player on the other side stays there even if he has since joined
  // the user's team, or he would play twice.
  const Player* substitute = find_player(game, on);
  const bool available = substitute != nullptr && substitute->team == live_user_team(game) &&
                         std::ranges::find(lineup, on) == lineup.end() &&
                         std::ranges::find(opponents, on) == opponents.end() &&
                         substitute->injured_until_day <= game.day &&
                         std::ranges::find(match.sent_off, on) == match.sent_off.end();
  if (!available) {
    return std::unexpected(std::string("That substitute isn't available."));
  }
  *slot = on;
  if (std::ranges::find(match.player_appeared, on) == match.player_appeared.end()) {
    match.player_appeared.push_back(on);
  }
  match.subs_used += 1;
  return {};
}

}  // namespace veldmark
