/*
 * Defines the plain reply structs and, for each, a ViewFields specialisation that pairs text names
 * with member pointers so that generic code can walk the struct. Values flow one way: the view
 * builders fill a struct, and the field tuple exposes it under the listed names. The larger
 * replies nest the smaller ones, so a report carries event and rating rows with field lists of
 * their own. A new member has to be added in both places, because nothing here ties a struct to
 * its tuple.
 */
#pragma once

// The replies of a match day: the advance, the live match, the match report
// and the finish. Match ratings are the only reals of any reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/game_view.h"
#include "api/view_json.h"
#include "state/match.h"
#include "state/match_codec.h"

namespace veldmark {

// Filled by position, so the order of the members matters to the code that builds it: state, match
// id, message.
struct AdvanceDayResult {
  GameView state{};
  // The user's fixture this advance played, if any.
  std::optional<std::uint64_t> played_match_id{};
  std::string message{};
};

struct MatchEventView {
  // The match minute, copied from the event as stored.
  std::uint8_t minute = 0;
  std::uint64_t team_id = 0;
  std::string kind{};
  std::string text{};
  // Nothing when the event names no player or he no longer exists.
  std::optional<std::string> player{};
};

// Serves lineup and bench alike; the list a row sits in tells which it is.
struct LineupPlayerView {
  std::uint64_t player_id = 0;
  std::string name{};
  std::string position{};
  std::uint8_t overall = 0;
  // Judged against the game's current day, not stored on the player as a flag.
  bool injured = false;
  // For a player on the pitch this is already lowered by the minutes played; for the bench it is
  // the stored value.
  std::uint8_t condition = 0;
  // Nothing for a player the live ratings do not hold.
  std::optional<float> rating{};
  AttributeMap attributes{};
};

// The builder names these members in its initialiser, and C++ requires such names in declaration
// order, so moving a member here means moving it there too.
struct LiveMatchView {
  std::uint64_t fixture_id = 0;
  std::string competition{};
  std::string home_name{};
  std::string away_name{};
  std::string home_color{};
  std::string away_color{};
  std::uint8_t home_goals = 0;
  std::uint8_t away_goals = 0;
  // The home side's share in whole per cent, 50 before any minute is counted. The away share is
  // not carried and has to be taken as the rest of 100.
  std::uint8_t home_possession = 0;
  std::uint32_t home_shots = 0;
  std::uint32_t away_shots = 0;
  std::uint32_t home_on_target = 0;
  std::uint32_t away_on_target = 0;
  std::uint8_t minute = 0;
  // Derived from the minute, true from 90 on. It does not say that the result has been stored.
  bool finished = false;
  std::vector<MatchEventView> events{};
  // Tells which side the lineup and bench below belong to, as both hold only the user's players.
  bool player_is_home = false;
  std::uint8_t subs_remaining = 0;
  std::vector<LineupPlayerView> lineup{};
  std::vector<LineupPlayerView> bench{};
};

struct MatchRatingView {
  std::string player{};
  // The player's current team; 0 when he has none.
  std::uint64_t team_id = 0;
  float rating = 0;
};

// Unlike the live view, it carries stats and ratings from the stored result and has no lineup,
// bench or minute.
struct MatchReportView {
  std::uint64_t match_id = 0;
  std::string competition{};
  std::string home_name{};
  std::string away_name{};
  std::string home_color{};
  std::string away_color{};
  std::uint8_t home_goals = 0;
  std::uint8_t away_goals = 0;
  MatchStats stats{};
  std::vector<MatchEventView> events{};
  std::vector<MatchRatingView> ratings{};
};

// Also filled by position. The report is taken when the result is stored, while state is built
// after the finish is complete, so the two can show different moments.
struct FinishMatchResult {
  MatchReportView match_view{};
  GameView state{};
  // The message of the finish, or a score line made from the report when there is none, with home
  // name, 2-1 and away name for example.
  std::string message{};
};

// The quoted names are what a reader of the reply sees, so renaming a member is harmless while
// changing its text is not.
template <>
struct ViewFields<AdvanceDayResult> {
  using V = AdvanceDayResult;
  static constexpr auto fields = std::tuple{view_field("state", &V::state),
                                            view_field("played_match_id", &V::played_match_id),
                                            view_field("message", &V::message)};
};

template <>
struct ViewFields<MatchEventView> {
  using V = MatchEventView;
  static constexpr auto fields =
      std::tuple{view_field("minute", &V::minute), view_field("team_id", &V::team_id), view_field("kind", &V::kind),
                 view_field("text", &V::text), view_field("player", &V::player)};
};

template <>
struct ViewFields<LineupPlayerView> {
  using V = LineupPlayerView;
  static constexpr auto fields = std::tuple{
      view_field("player_id", &V::player_id), view_field("name", &V::name),
      view_field("position", &V::position),   view_field("overall", &V::overall),
      view_field("injured", &V::injured),     view_field("condition", &V::condition),
      view_field("rating", &V::rating),       view_field("attributes", &V::attributes)};
};

// Leaving an entry out here still compiles, but the value then never appears among the listed
// fields.
template <>
struct ViewFields<LiveMatchView> {
  using V = LiveMatchView;
  static constexpr auto fields = std::tuple{
      view_field("fixture_id", &V::fixture_id),
      view_field("competition", &V::competition),
      view_field("home_name", &V::home_name),
      view_field("away_name", &V::away_name),
      view_field("home_color", &V::home_color),
      view_field("away_color", &V::away_color),
      view_field("home_goals", &V::home_goals),
      view_field("away_goals", &V::away_goals),
      view_field("home_possession", &V::home_possession),
      view_field("home_shots", &V::home_shots),
      view_field("away_shots", &V::away_shots),
      view_field("home_on_target", &V::home_on_target),
      view_field("away_on_target", &V::away_on_target),
      view_field("minute", &V::minute),
      view_field("finished", &V::finished),
      view_field("events", &V::events),
      view_field("player_is_home", &V::player_is_home),
      view_field("subs_remaining", &V::subs_remaining),
      view_field("lineup", &V::lineup),
      view_field("bench", &V::bench)};
};

template <>
struct ViewFields<MatchRatingView> {
  using V = MatchRatingView;
  static constexpr auto fields = std::tuple{view_field("player", &V::player), view_field("team_id", &V::team_id),
                                            view_field("rating", &V::rating)};
};

// The events and ratings entries are vectors of structs that have their own specialisations above.
template <>
struct ViewFields<MatchReportView> {
  using V = MatchReportView;
  static constexpr auto fields = std::tuple{
      view_field("match_id", &V::match_id),
      view_field("competition", &V::competition),
      view_field("home_name", &V::home_name),
      view_field("away_name", &V::away_name),
      view_field("home_color", &V::home_color),
      view_field("away_color", &V::away_color),
      view_field("home_goals", &V::home_goals),
      view_field("away_goals", &V::away_goals),
      view_field("stats", &V::stats),
      view_field("events", &V::events),
      view_field("ratings", &V::ratings)};
};

template <>
struct ViewFields<FinishMatchResult> {
  using V = FinishMatchResult;
  static constexpr auto fields = std::tuple{view_field("match_view", &V::match_view), view_field("state", &V::state),
                                            view_field("message", &V::message)};
};

}  // namespace veldmark
