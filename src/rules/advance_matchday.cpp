/*
 * Applies what a matchday does to the user's players: knocks, training, recovery and, after a live
 * match, served suspensions. daily_tick draws knocks for teams with a result that day, and
 * development_pass then trains the active squads and restores condition. Both play_matchday and
 * after_live_match run them in that order, once results are stored, and then ask
 * u16_gateway_games_left whether the gateway is over. All randomness comes from the one GameRng
 * passed through, so the order of draws affects the outcome.
 */
#include "rules/advance_matchday.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "rules/lineup.h"
#include "rules/season_end.h"
#include "sim/development.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

struct Knock {
  std::uint64_t player = 0;
  std::uint32_t days = 0;
};

// The level of the first facility of this kind the user's club has; 0 when
// it has none.
int facility_level(const GameState& game, FacilityKind kind) {
  for (const Facility* facility : club_facilities(game)) {
    if (facility->kind == kind) return facility->level;
  }
  return 0;
}

double age_term(std::uint8_t age) {
  if (age >= 31) return 0.6;
  if (age >= 28) return 0.3;
  if (age <= 16) return 0.25;
  return 0.0;
}

// Age and tiredness add to the base risk, and the medical centre scales the sum. At age 31,
// condition 40 and no centre it is 0.02 * (1 + 0.6 + 1.08) = 0.0536. The centre's factor stops
// falling at 0.4, which it reaches at level 7.
double knock_chance(const Player& player, int medical) {
  const double tiredness = std::max(100 - int{player.condition}, 0) / 100.0;
  return 0.02 * (1.0 + age_term(player.age) + 1.8 * tiredness) * std::max(1.0 - 0.09 * medical, 0.4);
}

std::uint32_t knock_days(std::uint64_t draw, int medical) {
  // At most 45 before the medical centre shortens it, never below 3.
  const double days = std::round(static_cast<double>(draw + 6) * (1.0 - 0.07 * medical));
  return static_cast<std::uint32_t>(std::max(days, 3.0));
}

std::string player_name(const GameState& game, std::uint64_t id) {
  const Player* player = find_player(game, id);
  return player == nullptr ? std::string{} : player_name(*player);
}

void apply_knock(GameState& game, const Knock& knock, std::uint32_t day) {
  if (Player* player = find_player(game, knock.player)) {
    // Added in 64 bits and capped, so a knock near the last possible day cannot wrap round to an
    // early return.
    player->injured_until_day = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{day} + knock.days, std::numeric_limits<std::uint32_t>::max()));
    player->condition = static_cast<std::uint8_t>(std::max(int{player->condition} - 15, 0));
  }
  // Rounds to the nearest week but never below one: 10 days read as 1 week, 11 as 2, and 3 as 1.
  const std::uint32_t weeks = std::max<std::uint32_t>((knock.days + 3) / 7, 1);
  const std::string name = player_name(game, knock.player);
  push_inbox(game, "injury", fmt::format("{} injured", name),
             fmt::format("{} picked up a knock and is out for about {} week(s).", name, weeks));
}

std::uint8_t coach_level(const GameState& game) {
  std::optional<std::uint8_t> best;
  for (const StaffMember& member : game.staff) {
    // Starting from the first member's own ability lets a staff whose best is under 45 count as it
    // is; 45 stands in only when the club has no staff.
    if (member.club == game.player_club) best = std::max(best.value_or(member.ability), member.ability);
  }
  return best.value_or(45);
}

std::uint8_t training_facility_level(const GameState& game) {
  const int support = facility_level(game, game.phase == Phase::YouthGateway ? FacilityKind::YouthAcademy
                                                                             : FacilityKind::MedicalCentre);
  const int sum = facility_level(game, FacilityKind::TrainingPitches) + support +
                  facility_level(game, FacilityKind::GymStrength);
  // Maps the average of three facility levels onto a scale where all zeros give 15 and all fives
  // give 100. Levels 3, 2 and 1 average 2 and give 49.
  return static_cast<std::uint8_t>(std::clamp(std::round(sum / 3.0 / 5.0 * 85.0 + 15.0), 0.0, 255.0));
}

// Players who train in this phase. Outside the gateway and a senior phase with a senior team the
// list is empty, so development_pass changes nobody.
std::vector<std::uint64_t> active_squads(const GameState& game) {
  std::vector<std::uint64_t> team_ids;
  if (game.phase == Phase::YouthGateway) {
    team_ids = {game.player_team_u16, game.player_team_u14};
  } else if (game.phase == Phase::Senior && game.player_team_senior) {
    team_ids = {*game.player_team_senior};
  }
  std::vector<std::uint64_t> players;
  for (const std::uint64_t id : team_ids) {
    if (const Team* team = find_team(game, id)) {
      players.insert(players.end(), team->players.begin(), team->players.end());
    }
  }
  return players;
}

}  // namespace

void daily_tick(GameState& game, GameRng& rng, std::uint32_t day) {
  const int medical = facility_level(game, FacilityKind::MedicalCentre);
  std::vector<std::uint64_t> candidates;
  if (const Club* club = find_club(game, game.player_club)) {
    for (const std::uint64_t team : club->teams) {
      const bool played = std::ranges::any_of(game.fixtures, [&](const Fixture& fixture) {
        return fixture.day == day && fixture.result.has_value() && (fixture.home == team || fixture.away == team);
      });
      if (played) {
        const std::vector<std::uint64_t> eleven = auto_lineup(game, team);
        candidates.insert(candidates.end(), eleven.begin(), eleven.end());
      }
    }
  }

  // Knocks are drawn for everyone before any is applied, so each chance rests on the condition
  // players had before this day's knocks.
  std::vector<Knock> knocks;
  for (const std::uint64_t id : candidates) {
    const Player* player = find_player(game, id);
    // A player whose return day is today counts as fit and can be hurt again.
    if (player == nullptr || player->injured_until_day > day) continue;
    // The length is drawn only after a hit, so each knock uses up one more random number than a
    // miss.
    if (rng.chance(knock_chance(*player, medical))) knocks.push_back({id, knock_days(rng.below(40), medical)});
  }
  for (const Knock& knock : knocks) {
    apply_knock(game, knock, day);
  }
}

void development_pass(GameState& game, GameRng& rng) {
  DevelopmentContext context;
  context.coach_level = coach_level(game);
  context.facility_level = training_facility_level(game);
  if (game.training_delegated) {
    context.focus = game.phase == Phase::YouthGateway ? TrainingFocus::YouthDevelopment : TrainingFocus::Balanced;
  } else {
    context.focus = game.training_focus;
  }
  const int recovery = 3 * facility_level(game, FacilityKind::MedicalCentre) + 8;
  // Minutes a player could have played by now, at least one match's worth.
  const double possible_minutes = static_cast<double>(std::max<std::uint64_t>(90 * std::uint64_t{game.day / 7}, 90));

  for (const std::uint64_t id : active_squads(game)) {
    Player* player = find_player(game, id);
    if (player == nullptr) continue;
    context.playing_time = std::min(player->season_minutes / possible_minutes, 1.0);
    develop_player(rng, *player, context);
    // At medical level 2, recovery is 14; with stamina 60 adding 5, condition 80 rises to 99. The
    // cap is applied in int, before narrowing to the stored byte.
    player->condition =
        static_cast<std::uint8_t>(std::min(player->condition + recovery + player->attributes.stamina / 12, 100));
  }
}

// Only the U16s' own fixtures count, so open matches of the U14s or of other teams do not hold the
// gateway up. Without a gateway competition nothing is left.
bool u16_gateway_games_left(const GameState& game) {
  if (!game.gateway_competition.has_value()) return false;
  return std::ranges::any_of(game.fixtures, [&](const Fixture& fixture) {
    return fixture.competition == *game.gateway_competition && !fixture.result.has_value() &&
           (fixture.home == game.player_team_u16 || fixture.away == game.player_team_u16);
  });
}

// The live match's result must already be in its fixture: daily_tick needs it to find who played,
// and the gateway check would otherwise still see an open game. Returns a message only when the
// gateway has just been completed.
std::optional<std::string> after_live_match(GameState& game, GameRng& rng, std::uint32_t day) {
  daily_tick(game, rng, day);
  development_pass(game, rng);
  for (Player& player : game.players) {
    // Every suspended player of the club serves a game, whichever of its teams he is in; the test
    // for zero keeps the count from going below it.
    if (player.club == game.player_club && player.suspended_games > 0) player.suspended_games -= 1;
  }
  if (game.phase != Phase::YouthGateway || u16_gateway_games_left(game)) return std::nullopt;
  return gateway_complete(game, rng, "");
}

}  // namespace veldmark
