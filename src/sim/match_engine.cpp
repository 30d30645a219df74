/*
 * Plays a match, or some minutes of one, from two sides. team_profile reduces a side to its eleven
 * and four line strengths, and match_outlook sets these against each other to get shots,
 * possession and conversion without a draw. play then lets the generators make the events and fill
 * one tally per side, and result_of turns outlook, tallies and events into the result.
 * simulate_match adds the fixed lines around this, while simulate_window scales the shots to its
 * minutes. The profiles hold pointers into the sides, so both sides must outlive the outlook.
 */
#include "sim/match_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <fmt/format.h>

#include "sim/match_rating.h"
#include "sim/position_rating.h"

namespace veldmark {

namespace {

double clamp_real(double value, double lower, double upper) {
  return std::min(upper, std::max(lower, value));
}

struct MentalityFactors {
  double attack;
  double defence;
};

// Indexed by Mentality, VeryDefensive to VeryAttacking.
constexpr std::array<MentalityFactors, 5> mentality_factors = {{
    {0.8, 1.22},
    {0.9, 1.1},
    {1.0, 1.0},
    {1.12, 0.9},
    {1.25, 0.8},
}};

bool is_forward(Position p) {
  return p == Position::WideAttacker || p == Position::CentralForward;
}

// The value in empty stands in for a line nobody plays in, which would otherwise divide by zero.
double line_mean(double sum, std::size_t count, double empty) {
  return count == 0 ? empty : sum / static_cast<double>(count);
}

struct Strength {
  double attack;
  double defence;
  double pressing;
  double width;
  double tempo;
};

Strength strength(const TeamProfile& profile) {
  const Tactics& tactics = profile.side->tactics;
  const MentalityFactors& factors = mentality_factors[static_cast<std::size_t>(tactics.mentality)];
  // Mentality scales the whole attack sum but only the back line's part of defence. A midfield of
  // 60 and an attack of 70 give 66.5 before squad factor and mentality; pressing, width and tempo
  // at 50 give 1.0, 1.025 and 1.0.
  return {
      (0.35 * profile.midfield + 0.65 * profile.attack) * profile.squad_factor * factors.attack,
      0.3 * (profile.squad_factor * profile.midfield) +
          0.7 * (profile.defence * profile.squad_factor * factors.defence),
      0.9 + 0.2 * tactics.pressing / 100,
      0.9 + 0.25 * tactics.width / 100,
      0.75 + 0.5 * tactics.tempo / 100,
  };
}

std::uint32_t shot_count(double expected) {
  return static_cast<std::uint32_t>(std::round(std::min(26.0, std::max(2.0, expected))));
}

// Equal attack and keeper give 0.09; 90 against 60 gives 0.12. The attack is the bare line
// strength, without mentality, and the keeper is held to at least 1 so that the division works.
double conversion(const TeamProfile& attacking, const TeamProfile& defending) {
  return clamp_real(0.09 + 0.06 * (attacking.attack / std::max(defending.keeper, 1.0) - 1), 0.05, 0.22);
}

// Kick-off, half-time and full-time lines stand with the home team.
MatchEvent commentary_line(std::uint8_t minute, const MatchSide& home, std::string text) {
  return {minute, home.team_id, std::nullopt, MatchEventKind::Commentary, std::move(text)};
}

void sort_by_minute(std::vector<EngineEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const EngineEvent& a, const EngineEvent& b) { return a.minute < b.minute; });
}

using Ratings = std::vector<std::pair<std::uint64_t, float>>;

void rate_side(const TeamProfile& profile, std::uint8_t goals_for, std::uint8_t goals_against,
               std::uint32_t saves_made, const SideTallies& own, Ratings& ratings) {
  for (std::size_t i = 0; i < profile.eleven.size(); ++i) {
    const SidePlayer& player = *profile.eleven[i];
    // scorer_goals runs parallel to the eleven and may be shorter; a player beyond its end has no
    // goals.
    const std::uint32_t scored = i < own.scorer_goals.size() ? own.scorer_goals[i] : 0;
    ratings.emplace_back(
        player.player_id,
        match_rating({player.position, player.overall, goals_for, goals_against, saves_made, scored}));
  }
}

// Both elevens rated, home first; each keeper is credited with the saves of
// the opponent's tally, the saves he made.
Ratings rate_players(const MatchOutlook& o, const SideTallies& home, const SideTallies& away) {
  Ratings ratings;
  ratings.reserve(o.home.eleven.size() + o.away.eleven.size());
  rate_side(o.home, home.goals, away.goals, away.saves, home, ratings);
  rate_side(o.away, away.goals, home.goals, home.saves, away, ratings);
  return ratings;
}

// Shots, bookings and injuries of both sides in minutes first … last of a
// match whose earlier minutes gave `earlier`, sorted by minute; events of one
// minute keep the order in which they were made.
std::vector<EngineEvent> play(GameRng& rng, const MatchOutlook& o, std::uint32_t home_shots,
                              std::uint32_t away_shots, std::uint8_t first, std::uint8_t last,
                              const std::vector<MatchEvent>& earlier, SideTallies& home, SideTallies& away) {
  std::vector<EngineEvent> events;
  // The order of these four calls fixes which draws go to whom, and with the stable sort it places
  // a minute's home chances before the away ones and both before bookings and injuries.
  generate_chances(rng, o.home, o.away, true, home_shots, o.home_conversion, first, last, events, home);
  generate_chances(rng, o.away, o.home, false, away_shots, o.away_conversion, first, last, events, away);
  generate_window_bookings_injuries(rng, o.home, true, first, last, incidents_shown(earlier, o.home.side->team_id),
                                    events);
  generate_window_bookings_injuries(rng, o.away, false, first, last, incidents_shown(earlier, o.away.side->team_id),
                                    events);
  sort_by_minute(events);
  return events;
}

MatchResult result_of(const MatchOutlook& o, const SideTallies& home, const SideTallies& away,
                      std::vector<MatchEvent> events) {
  MatchResult result;
  result.home_goals = home.goals;
  result.away_goals = away.goals;
  result.stats = {home.shots, away.shots, home.on_target, away.on_target, o.home_possession};
  result.events = std::move(events);
  result.ratings = rate_players(o, home, away);
  return result;
}

MatchEvent to_match_event(const EngineEvent& event) {
  return {event.minute, event.team, event.player, event.kind, event.text};
}

}  // namespace

TeamProfile team_profile(const MatchSide& side) {
  TeamProfile profile;
  // The address is kept, not a copy; the ranked pointers lead into the same side, so its players
  // must stay where they are while the profile is used.
  profile.side = &side;

  std::vector<const SidePlayer*> ranked;
  ranked.reserve(side.players.size());
  for (const SidePlayer& player : side.players) {
    ranked.push_back(&player);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const SidePlayer* a, const SidePlayer* b) {
    if (a->overall != b->overall) {
      return a->overall > b->overall;
    }
    return a->player_id < b->player_id;
  });
  // The cut ignores position, so the eleven may hold no goalkeeper, or several.
  ranked.resize(std::min<std::size_t>(ranked.size(), 11));
  profile.eleven = std::move(ranked);

  // Nine players give 0.82; three or fewer are held at 0.3.
  profile.squad_factor = clamp_real(static_cast<double>(profile.eleven.size()) / 11, 0.3, 1.0);

  struct Line {
    double sum = 0.0;
    std::size_t count = 0;
  };
  Line keeper, defence, midfield, attack;
  profile.keeper_label = "The keeper";
  for (const SidePlayer* player : profile.eleven) {
    // Condition 0 still leaves half the strength. Condition 80, overall 70 and a position rating
    // of 60 give 0.9 * 65 = 58.5.
    const double effective = (player->condition / 100.0 * 0.5 + 0.5) *
                             (player->overall * 0.5 + position_rating(player->attributes, player->position) * 0.5);
    Line* line = &attack;
    switch (player->position) {
      case Position::Goalkeeper:
        line = &keeper;
        // The last goalkeeper of the eleven names the saves.
        profile.keeper_label = player_label(*player);
        break;
      case Position::WideDefender:
      case Position::CentralDefender:
        line = &defence;
        break;
      case Position::DefensiveMidfielder:
      case Position::CentralMidfielder:
      case Position::AttackingMidfielder:
        line = &midfield;
        break;
      case Position::WideAttacker:
      case Position::CentralForward:
        line = &attack;
        break;
    }
    line->sum += effective;
    ++line->count;
  }
  profile.keeper = line_mean(keeper.sum, keeper.count, 35);
  profile.defence = line_mean(defence.sum, defence.count, 30);
  profile.midfield = line_mean(midfield.sum, midfield.count, 30);
  profile.attack = line_mean(attack.sum, attack.count, 30);

  // Forwards shoot; without forwards the central and attacking midfielders;
  // without those every outfield player.
  const std::array<bool (*)(Position), 3> shooter_rules = {
      is_forward,
      [](Position p) { return p == Position::CentralMidfielder || p == Position::AttackingMidfielder; },
      [](Position p) { return p != Position::Goalkeeper; },
  };
  // The first rule that finds anyone decides. Shooters are kept as indices into the eleven, and
  // stay empty for a side of goalkeepers alone or of nobody.
  for (const auto& may_shoot : shooter_rules) {
    for (std::size_t i = 0; i < profile.eleven.size(); ++i) {
      if (may_shoot(profile.eleven[i]->position)) {
        profile.shooters.push_back(i);
      }
    }
    if (!profile.shooters.empty()) {
      break;
    }
  }
  return profile;
}

MatchOutlook match_outlook(const MatchSide& home_side, const MatchSide& away_side) {
  TeamProfile home = team_profile(home_side);
  TeamProfile away = team_profile(away_side);
  const Strength h = strength(home);
  const Strength a = strength(away);

  // The 1.06 is the home advantage.
  const double expected_home =
      1.06 * (h.pressing * (h.width * ((h.attack / std::max(a.defence, 1.0) * 11) * h.tempo)));
  // Equal attack and defence give 11 shots at neutral factors; the home side's 11.66 is rounded to
  // 12.
  const double expected_away = a.pressing * (a.width * ((a.attack / std::max(h.defence, 1.0) * 11) * a.tempo));

  // The 3 favours the home side.
  const double home_share = 3 + home.squad_factor * home.midfield;
  const double away_share = away.squad_factor * away.midfield;
  // Two full sides with a midfield of 60 give 63 against 60, so 51 for home.
  const double possession = std::round(100 * home_share / std::max(home_share + away_share, 1.0));

  const double home_conversion = conversion(home, away);
  const double away_conversion = conversion(away, home);
  // The profiles are moved only now that nothing reads them here; their pointers stay good because
  // they lead into the sides.
  return {std::move(home),
          std::move(away),
          shot_count(expected_home),
          shot_count(expected_away),
          static_cast<std::uint8_t>(clamp_real(possession, 25, 75)),
          home_conversion,
          away_conversion};
}

MatchResult simulate_match(GameRng& rng, const MatchSide& home, const MatchSide& away) {
  const MatchOutlook o = match_outlook(home, away);
  SideTallies home_tallies;
  SideTallies away_tallies;
  const std::vector<EngineEvent> sorted =
      play(rng, o, o.home_shots, o.away_shots, 1, 90, {}, home_tallies, away_tallies);

  int half_home = 0;
  int half_away = 0;
  // Half-time goals are counted ahead of the copying below because the line's text needs the
  // finished score; a goal in minute 45 still counts.
  for (const EngineEvent& event : sorted) {
    if (event.kind == MatchEventKind::Goal && event.minute <= 45) {
      ++(event.home ? half_home : half_away);
    }
  }
  MatchEvent half_time = commentary_line(
      45, home, fmt::format("45' Half-time: {} {}-{} {}.", home.club_name, half_home, half_away, away.club_name));

  std::vector<MatchEvent> events;
  events.reserve(sorted.size() + 3);
  events.push_back(
      commentary_line(0, home, fmt::format("0' Kick-off! {} host {}.", home.club_name, away.club_name)));
  bool half_time_shown = false;
  for (const EngineEvent& event : sorted) {
    // The line goes in before the first event later than minute 45, so events of minute 45 stand
    // above it. The flag also keeps the text from being moved out twice.
    if (!half_time_shown && event.minute > 45) {
      events.push_back(std::move(half_time));
      half_time_shown = true;
    }
    events.push_back(to_match_event(event));
  }
  if (!half_time_shown) {
    // No event came after minute 45, so the half-time line closes the list ahead of full time.
    events.push_back(std::move(half_time));
  }
  events.push_back(commentary_line(90, home,
                                   fmt::format("90' Full-time: {} {}-{} {}.", home.club_name, home_tallies.goals,
                                               away_tallies.goals, away.club_name)));
  return result_of(o, home_tallies, away_tallies, std::move(events));
}

MatchResult simulate_window(GameRng& rng, const MatchSide& home, const MatchSide& away, std::uint8_t first,
                            std::uint8_t last, const std::vector<MatchEvent>& earlier) {
  const MatchOutlook o = match_outlook(home, away);
  // Both ends count: 46 to 60 is 15 minutes, a scale of one sixth. A last minute below the first
  // gives 0 + 1 = 1.
  const int minutes = std::max(0, static_cast<int>(last) - static_cast<int>(first)) + 1;
  const double scale = static_cast<double>(minutes) / 90;

  // Both reals are drawn before anything else, whatever the counts.
  const double home_roll = rng.real();
  const double away_roll = rng.real();
  const auto window_shots = [scale](std::uint32_t whole, double roll) {
    // The fraction becomes a chance: 11 shots over 15 minutes expect 1.83, so one shot and a
    // second with chance 0.83. Over 90 minutes the fraction is 0 and the whole count stands.
    const double expected = scale * whole;
    const double base = std::floor(expected);
    return static_cast<std::uint32_t>(base) + (roll < expected - base ? 1U : 0U);
  };

  SideTallies home_tallies;
  SideTallies away_tallies;
  const std::vector<EngineEvent> sorted =
      play(rng, o, window_shots(o.home_shots, home_roll), window_shots(o.away_shots, away_roll), first, last,
           earlier, home_tallies, away_tallies);
  // Goals, shots and ratings cover this window alone; earlier only reaches the bookings and
  // injuries.
  return result_of(o, home_tallies, away_tallies, events_in_window(sorted));
}

std::vector<MatchEvent> events_in_window(const std::vector<EngineEvent>& events) {
  std::vector<MatchEvent> out;
  out.reserve(events.size());
  for (const EngineEvent& event : events) {
    out.push_back(to_match_event(event));
  }
  return out;
}

}  // namespace veldmark
