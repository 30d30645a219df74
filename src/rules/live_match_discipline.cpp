/*
 * Turns the bookings of one simulated window into yellow cards and dismissals, updating the match
 * in event order, so two bookings of one player in the same window can add up to a red.
 */
#include "rules/live_match_discipline.h"

#include <algorithm>

#include <fmt/format.h>

#include "state/state_helpers.h"

namespace veldmark {
namespace {

constexpr double straight_red_chance = 0.08;

}  // namespace

std::vector<MatchEvent> apply_live_discipline(LiveMatch& match, const std::vector<MatchEvent>& window,
    std::uint64_t home_team, GameRng& rng) {
  std::vector<MatchEvent> red_cards;
  for (const MatchEvent& event : window) {
    if (event.kind != MatchEventKind::Booking || !event.player) {
      continue;
    }
    const std::uint64_t player = *event.player;
    // Drawn before the sent-off check, so the number of draws depends on the bookings alone.
    const double r = rng.real();
    if (contains_id(match.sent_off, player)) {
      continue;
    }
    // The straight red wins: a booked player goes for a second booking at 0.50, but for a straight
    // red at 0.05.
    const bool second_booking = contains_id(match.yellows, player) && r >= straight_red_chance;
    if (!second_booking && r >= straight_red_chance) {
      match.yellows.push_back(player);
      continue;
    }
    match.sent_off.push_back(player);
    std::erase(event.team == home_team ? match.home_lineup : match.away_lineup, player);
    red_cards.push_back({event.minute, event.team, player, MatchEventKind::RedCard,
        second_booking ? fmt::format("{}' Second booking — off he goes!", event.minute)
                       : fmt::format("{}' Straight red — sent off!", event.minute)});
  }
  return red_cards;
}

}  // namespace veldmark
