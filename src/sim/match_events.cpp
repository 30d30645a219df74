#include "sim/match_events.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "json/integer_text.h"
#include "sim/commentary.h"
#include "sim/position_rating.h"

namespace veldmark {

namespace {

// A minute of lo … hi, drawn only when there is more than one to choose from;
// a window that is empty or one minute long answers lo.
std::uint8_t draw_minute(GameRng& rng, int lo, int hi) {
  if (hi > lo) {
    lo += static_cast<int>(rng.below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  return static_cast<std::uint8_t>(lo);
}

// The booked or injured player: any of the eleven, goalkeeper included.
struct Culprit {
  std::uint64_t id;
  std::string label;
};

Culprit draw_culprit(GameRng& rng, const TeamProfile& profile) {
  const SidePlayer& player = *profile.eleven[rng.below(profile.eleven.size())];
  return {player.player_id, player_label(player)};
}

// A booking or an injury: the minutes it can fall in, its chance over a whole
// match and the line that tells it.
struct Incident {
  MatchEventKind kind;
  int first_minute;
  int last_minute;
  double match_chance;
  std::string (*commentary)(GameRng&, std::string_view, std::uint8_t);
};

constexpr Incident booking{MatchEventKind::Booking, 10, 90, 0.85, booking_commentary};
constexpr Incident injury{MatchEventKind::Injury, 15, 88, 0.14, injury_commentary};

// A match that books a side books it one to three times, each count as likely.
constexpr std::uint64_t most_bookings = 3;

// The share of the incident's minutes that minutes first … last cover.
double minutes_share(const Incident& incident, int first, int last) {
  const int covered = std::min(last, incident.last_minute) - std::max(first, incident.first_minute) + 1;
  const int minutes = incident.last_minute - incident.first_minute + 1;
  return static_cast<double>(std::max(covered, 0)) / minutes;
}

// The incident's chance in minutes first … last: its chance over a whole match
// times the share of its minutes that the window covers. Windows that make up
// a match then draw it as often as the match played at once, and a window that
// covers none of its minutes never draws it. The share is taken before the
// product, so that a window covering every minute draws with the match's own
// chance, bit for bit.
double window_chance(const Incident& incident, int first, int last) {
  return incident.match_chance * minutes_share(incident, first, last);
}

// The incident's minutes before the window, in it and after it.
struct Shares {
  double before;
  double within;
  double after;
};

Shares shares(const Incident& incident, int first, int last) {
  return {minutes_share(incident, incident.first_minute, first - 1), minutes_share(incident, first, last),
          minutes_share(incident, last + 1, incident.last_minute)};
}

constexpr double choose(std::uint64_t n, std::uint64_t k) {
  double ways = 1;
  for (std::uint64_t i = 1; i <= k; ++i) {
    ways = ways * static_cast<double>(n - k + i) / static_cast<double>(i);
  }
  return ways;
}

// By plain products, so that every library gives the same bits.
double power(double x, std::uint64_t n) {
  double product = 1;
  for (std::uint64_t i = 0; i < n; ++i) {
    product *= x;
  }
  return product;
}

// How many bookings the window holds, given the `shown` ones of the minutes
// before it, drawn with one real. A match played at once books the side b
// times with its chance of b, each booking in a minute of its own; the odds of
// n in the window weigh every b by the ways its b bookings split into the
// shown ones before the window, n in it and the rest after it. (The share
// before, raised to the shown count, is common to every term and left out.)
std::uint64_t window_bookings(GameRng& rng, std::uint32_t shown, const Shares& at) {
  const std::uint64_t before = std::min<std::uint64_t>(shown, most_bookings);
  std::array<double, most_bookings + 1> odds{};
  for (std::uint64_t total = before; total <= most_bookings; ++total) {
    const double match_odds = total == 0 ? 1 - booking.match_chance : booking.match_chance / most_bookings;
    const std::uint64_t unshown = total - before;
    for (std::uint64_t count = 0; count <= unshown; ++count) {
      odds[count] += match_odds * choose(total, before) * choose(unshown, count) * power(at.within, count) *
                     power(at.after, unshown - count);
    }
  }
  double sum = 0;
  for (const double o : odds) {
    sum += o;
  }
  // Added up in the order of the sum, the running odds reach the sum at the
  // last count of any chance, so the pick never lands on a count of none.
  const double pick = rng.real() * sum;
  std::uint64_t count = 0;
  double running = odds[0];
  while (pick >= running && count < most_bookings) {
    running += odds[++count];
  }
  return count;
}

// One incident, in a minute of the window that the incident may fall in.
void add_incident(GameRng& rng, const TeamProfile& profile, bool home, const Incident& incident, int first,
                  int last, std::vector<EngineEvent>& events) {
  const Culprit culprit = draw_culprit(rng, profile);
  const std::uint8_t minute =
      draw_minute(rng, std::max(first, incident.first_minute), std::min(last, incident.last_minute));
  std::string text = incident.commentary(rng, culprit.label, minute);
  events.push_back({minute, profile.side->team_id, culprit.id, incident.kind, std::move(text), home});
}

}  // namespace

std::string player_label(const SidePlayer& player) {
  std::string label(position_code(player.position));
  label.append(" #");
  json::append_integer(label, player.player_id);
  return label;
}

void generate_chances(GameRng& rng, const TeamProfile& attacking, const TeamProfile& defending, bool home,
                      std::uint32_t shots, double conversion, std::uint8_t first, std::uint8_t last,
                      std::vector<EngineEvent>& events, SideTallies& tallies) {
  const double on_target_chance = std::min(0.6, std::max(0.3, attacking.attack / 100 * 0.1 + 0.42));
  const double goal_chance = std::min(1.0, std::max(0.0, conversion));
  if (tallies.scorer_goals.size() < attacking.eleven.size()) {
    tallies.scorer_goals.resize(attacking.eleven.size());
  }
  const std::uint64_t attacking_team = attacking.side->team_id;

  for (std::uint32_t shot = 0; shot < shots; ++shot) {
    const std::uint8_t minute = draw_minute(rng, first, last);
    ++tallies.shots;

    std::optional<std::size_t> shooter;
    std::optional<std::uint64_t> shooter_id;
    std::string label = "The forward";
    if (!attacking.shooters.empty()) {
      shooter = attacking.shooters[rng.below(attacking.shooters.size())];
      const SidePlayer& player = *attacking.eleven[*shooter];
      shooter_id = player.player_id;
      label = player_label(player);
    }

    if (rng.real() < on_target_chance) {
      ++tallies.on_target;
      if (rng.real() < goal_chance) {
        // Counts saturate rather than wrap: a byte of goals cannot hold more.
        if (tallies.goals < std::numeric_limits<std::uint8_t>::max()) {
          ++tallies.goals;
        }
        if (shooter) {
          ++tallies.scorer_goals[*shooter];
        }
        events.push_back({minute, attacking_team, shooter_id, MatchEventKind::Goal,
                          goal_commentary(rng, label, minute), home});
      } else {
        ++tallies.saves;
        events.push_back({minute, defending.side->team_id, std::nullopt, MatchEventKind::Save,
                          save_commentary(rng, defending.keeper_label, minute), home});
      }
    } else if (rng.real() < 0.3) {
      events.push_back({minute, attacking_team, shooter_id, MatchEventKind::Chance,
                        chance_commentary(rng, label, minute), home});
    }
  }
}

void generate_bookings_injuries(GameRng& rng, const TeamProfile& profile, bool home, std::uint8_t first,
                                std::uint8_t last, std::vector<EngineEvent>& events) {
  if (profile.eleven.empty()) {
    return;
  }
  // A window that ends before it starts is its first minute alone.
  const int window_last = std::max(first, last);
  std::uint64_t bookings = 0;
  if (rng.real() < window_chance(booking, first, window_last)) {
    bookings = 1 + rng.below(most_bookings);
  }
  for (std::uint64_t i = 0; i < bookings; ++i) {
    add_incident(rng, profile, home, booking, first, window_last, events);
  }
  if (rng.real() < window_chance(injury, first, window_last)) {
    add_incident(rng, profile, home, injury, first, window_last, events);
  }
}

IncidentsShown incidents_shown(const std::vector<MatchEvent>& events, std::uint64_t team) {
  IncidentsShown shown;
  for (const MatchEvent& event : events) {
    if (event.team == team) {
      shown.bookings += event.kind == MatchEventKind::Booking ? 1 : 0;
      shown.injury = shown.injury || event.kind == MatchEventKind::Injury;
    }
  }
  return shown;
}

void generate_window_bookings_injuries(GameRng& rng, const TeamProfile& profile, bool home, std::uint8_t first,
                                       std::uint8_t last, const IncidentsShown& shown,
                                       std::vector<EngineEvent>& events) {
  const int window_last = std::max(first, last);
  const bool holds_every_minute =
      first <= std::min(booking.first_minute, injury.first_minute) &&
      window_last >= std::max(booking.last_minute, injury.last_minute);
  if (holds_every_minute && shown.bookings == 0 && !shown.injury) {
    generate_bookings_injuries(rng, profile, home, first, last, events);
    return;
  }
  if (profile.eleven.empty()) {
    return;
  }
  const std::uint64_t bookings = window_bookings(rng, shown.bookings, shares(booking, first, window_last));
  for (std::uint64_t i = 0; i < bookings; ++i) {
    add_incident(rng, profile, home, booking, first, window_last, events);
  }
  // The match hurts the side once at most: in this window with the match's
  // chance of it here, given that it has not hurt the side before.
  const Shares injury_at = shares(injury, first, window_last);
  const double injury_chance =
      shown.injury ? 0.0 : injury.match_chance * injury_at.within / (1 - injury.match_chance * injury_at.before);
  if (rng.real() < injury_chance) {
    add_incident(rng, profile, home, injury, first, window_last, events);
  }
}

}  // namespace veldmark
