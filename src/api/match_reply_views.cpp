/*
 * Turns a stored result or the live match into the reply the user sees, resolving ids to names,
 * colours and player rows as it goes. Both views share the same helpers for the sides and the
 * events. The live view adds figures worked out on the spot, such as possession, substitutions
 * left and tiredness, and splits the user's team into lineup and bench. The game is read only, so
 * a view can be built again at any time without moving the match on.
 */
#include "api/match_reply_views.h"

#include <algorithm>
#include <cmath>

#include "api/attribute_maps.h"
#include "api/view_lookup.h"
#include "api/view_texts.h"
#include "rules/live_match.h"
#include "rules/player_lookup.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// From this minute on the live view reports the match as finished.
constexpr std::uint8_t full_time = 90;
constexpr std::uint8_t even_possession = 50;

// The name and colour of a fixture side's club; unlike the game view's
// fixture rows, a missing club gives an empty name.
struct Side {
  std::string name;
  std::string color;
};

// The grey fallback colour goes with the empty name, so a report can still be built when the club
// is gone.
Side fixture_side(const GameState& game, std::uint64_t team_id) {
  const Club* club = team_club(game, team_id);
  if (club == nullptr) return {"", "#666"};
  return {club->name, club->primary_color};
}

// Whole-number average over the minutes counted; even before any.
std::uint8_t live_possession(const LiveMatch& match) {
  // Guards the division below, which drops the fraction: 1234 over 23 minutes gives 53. The cap at
  // 100 is applied before the value is narrowed to eight bits.
  if (match.poss_minutes == 0) return even_possession;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(match.poss_weighted / match.poss_minutes, 100));
}

// Subtracts as int, so a count above the limit gives a negative number that is raised to 0 instead
// of wrapping.
std::uint8_t subs_remaining(const LiveMatch& match) {
  return static_cast<std::uint8_t>(std::max(int{live_substitution_limit} - int{match.subs_used}, 0));
}

// What `minute` minutes on the pitch have cost a player of this stamina.
std::int64_t condition_loss(std::uint8_t stamina, std::uint8_t minute) {
  // The cost of a full match falls by one point per nine points of stamina and stops at 0. Stamina
  // 50 gives 22 - 5 = 17; at minute 45 that is 8.5, which std::round takes up to 9. Stamina 90
  // gives 12, so 6 at the same minute.
  const std::int64_t per_match = std::max<std::int64_t>(22 - std::int64_t{stamina} / 9, 0);
  const double loss = std::round(static_cast<double>(per_match) * static_cast<double>(minute) / 90.0);
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(loss), 0, 255);
}

}  // namespace

std::vector<MatchEventView> match_event_views(const GameState& game, std::span<const MatchEvent> events) {
  std::vector<MatchEventView> views;
  views.reserve(events.size());
  for (const MatchEvent& event : events) {
    // An event without a player, or with one who cannot be found, keeps its row and text; only the
    // name is left empty.
    const Player* player = event.player ? find_player(game, *event.player) : nullptr;
    views.push_back(MatchEventView{.minute = event.minute,
                                   .team_id = event.team,
                                   .kind = event_kind_text(event.kind),
                                   .text = event.text,
                                   .player = player ? std::optional(player_name(*player)) : std::nullopt});
  }
  return views;
}

LineupPlayerView lineup_player_row(const Player& player, std::uint32_t day, std::uint8_t minute, bool on_pitch,
    std::optional<float> rating) {
  // Bench players lose nothing, whatever the minute. The subtraction below is signed and floored
  // at 0, so condition 5 with a loss of 9 shows 0. A player counts as fit on injured_until_day
  // itself, since the test is strictly less.
  const std::int64_t loss = on_pitch ? condition_loss(player.attributes.stamina, minute) : 0;
  return LineupPlayerView{
      .player_id = player.id,
      .name = player_name(player),
      .position = std::string(position_code(player.position)),
      .overall = overall_rating(player),
      .injured = day < player.injured_until_day,
      .condition = static_cast<std::uint8_t>(std::max<std::int64_t>(std::int64_t{player.condition} - loss, 0)),
      .rating = rating,
      .attributes = match_attribute_map(player),
  };
}

MatchReportView match_report_view(const GameState& game, const Fixture& fixture, const MatchResult& result) {
  Side home = fixture_side(game, fixture.home);
  Side away = fixture_side(game, fixture.away);
  MatchReportView view{.match_id = fixture.id,
                       .competition = competition_name(game, fixture.competition),
                       .home_name = std::move(home.name),
                       .away_name = std::move(away.name),
                       .home_color = std::move(home.color),
                       .away_color = std::move(away.color),
                       .home_goals = result.home_goals,
                       .away_goals = result.away_goals,
                       .stats = result.stats,
                       .events = match_event_views(game, result.events),
                       .ratings = {}};
  // The row's team is the player's team now, which need not be the one he played this fixture for.
  // Ratings of players no longer found are skipped.
  for (const auto& [player_id, rating] : result.ratings) {
    const Player* player = find_player(game, player_id);
    if (player == nullptr) continue;
    view.ratings.push_back(
        MatchRatingView{.player = player_name(*player), .team_id = player->team.value_or(0), .rating = rating});
  }
  return view;
}

// Both checks come before anything is read from the match or fixture, as each may be absent.
std::expected<LiveMatchView, std::string> live_match_view(const GameState& game) {
  if (!game.live_match) return std::unexpected("No match in progress.");
  const LiveMatch& match = *game.live_match;
  const Fixture* fixture = find_fixture(game, match.fixture_id);
  if (fixture == nullptr) return std::unexpected("Match not found.");

  Side home = fixture_side(game, fixture->home);
  Side away = fixture_side(game, fixture->away);
  LiveMatchView view{.fixture_id = match.fixture_id,
                     .competition = competition_name(game, fixture->competition),
                     .home_name = std::move(home.name),
                     .away_name = std::move(away.name),
                     .home_color = std::move(home.color),
                     .away_color = std::move(away.color),
                     .home_goals = match.home_goals,
                     .away_goals = match.away_goals,
                     .home_possession = live_possession(match),
                     .home_shots = match.home_shots,
                     .away_shots = match.away_shots,
                     .home_on_target = match.home_on_target,
                     .away_on_target = match.away_on_target,
                     .minute = match.minute,
                     .finished = match.minute >= full_time,
                     .events = match_event_views(game, match.events),
                     .player_is_home = match.player_is_home,
                     .subs_remaining = subs_remaining(match),
                     .lineup = {},
                     .bench = {}};

  // Only the user's side gets player rows; the opponent appears through name, colour, goals and
  // shots.
  const std::vector<std::uint64_t>& lineup = match.player_is_home ? match.home_lineup : match.away_lineup;
  const std::map<std::uint64_t, float> ratings = live_player_ratings(game, match);
  // players_by_ids yields positions in game.players, not ids. A lineup player with no live rating
  // still gets a row, with the rating left empty.
  for (std::size_t index : players_by_ids(game, lineup)) {
    const Player& player = game.players[index];
    const auto rated = ratings.find(player.id);
    view.lineup.push_back(lineup_player_row(player, game.day, match.minute, true,
        rated == ratings.end() ? std::nullopt : std::optional(rated->second)));
  }

  // The bench comes from the senior team, or from player_team_u16 when no senior team is set. If
  // that team cannot be found, the bench stays empty and the view is still returned.
  const std::uint64_t team_id = game.player_team_senior.value_or(game.player_team_u16);
  if (const Team* team = find_team(game, team_id)) {
    for (std::size_t index : players_by_ids(game, team->players)) {
      const Player& player = game.players[index];
      // Whoever is in the lineup is already listed above. The rest all go on the bench, injured
      // players included, marked by the row's injured flag.
      if (std::ranges::find(lineup, player.id) != lineup.end()) continue;
      view.bench.push_back(lineup_player_row(player, game.day, match.minute, false, std::nullopt));
    }
  }
  return view;
}

}  // namespace veldmark
