/*
 * Tells the generic record codec how competitions, fixtures, results and standings map to JSON,
 * with one RecordFields specialization per type. Each gives a name and a tuple of entries pairing
 * a key with a member pointer, and the conversions declared at the end work from them. Types nest:
 * a MatchResult holds MatchStats and a list of MatchEvent, so converting it needs their tables as
 * well. A specialization has to be visible before the codec is first instantiated for its type, so
 * code that converts one of these records through the templates must include this header.
 */
#pragma once

#include "state/codec.h"
#include "state/competition.h"
#include "state/fixture.h"
#include "state/match.h"
#include "state/standings.h"

namespace veldmark {

template <>
struct RecordFields<Competition> {
  static constexpr std::string_view name = "Competition";
  static const auto& fields() {
    using C = Competition;
    // The entries differ in type with the member they point to, hence a tuple and not an array. It
    // is built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const auto table = std::tuple{
        required("id", &C::id),           required("name", &C::name),
        required("kind", &C::kind),       required("country", &C::country),
        required("participants", &C::participants), required("reputation", &C::reputation)};
    return table;
  }
};

template <>
struct RecordFields<MatchStats> {
  static constexpr std::string_view name = "MatchStats";
  static const auto& fields() {
    using S = MatchStats;
    static const auto table = std::tuple{
        required("home_shots", &S::home_shots), required("away_shots", &S::away_shots),
        required("home_on_target", &S::home_on_target), required("away_on_target", &S::away_on_target),
        required("home_possession", &S::home_possession)};
    return table;
  }
};

template <>
struct RecordFields<MatchEvent> {
  static constexpr std::string_view name = "MatchEvent";
  static const auto& fields() {
    using E = MatchEvent;
    // player is a std::optional, as an event may concern no single player, so it is listed with
    // nothing where the others use required.
    static const auto table = std::tuple{required("minute", &E::minute), required("team", &E::team),
                                         nothing("player", &E::player), required("kind", &E::kind),
                                         required("text", &E::text)};
    return table;
  }
};

template <>
struct RecordFields<MatchResult> {
  static constexpr std::string_view name = "MatchResult";
  static const auto& fields() {
    using R = MatchResult;
    // ratings is a list of id and rating pairs, not of records, so it has no RecordFields table
    // and relies on the codec handling std::pair.
    static const auto table = std::tuple{
        required("home_goals", &R::home_goals), required("away_goals", &R::away_goals),
        required("stats", &R::stats),           required("events", &R::events),
        required("ratings", &R::ratings)};
    return table;
  }
};

template <>
struct RecordFields<Fixture> {
  static constexpr std::string_view name = "Fixture";
  static const auto& fields() {
    using F = Fixture;
    // result takes the same form as the optional player of a MatchEvent; the other entries are
    // required.
    static const auto table = std::tuple{
        required("id", &F::id),     required("competition", &F::competition),
        required("round", &F::round), required("day", &F::day),
        required("home", &F::home), required("away", &F::away),
        nothing("result", &F::result)};
    return table;
  }
};

template <>
struct RecordFields<TableRow> {
  static constexpr std::string_view name = "TableRow";
  static const auto& fields() {
    using R = TableRow;
    // played and points are entries of their own, not worked out from won, drawn and lost on
    // reading, so code that changes one has to keep the others in step.
    static const auto table = std::tuple{
        required("team", &R::team),   required("played", &R::played),
        required("won", &R::won),     required("drawn", &R::drawn),
        required("lost", &R::lost),   required("goals_for", &R::goals_for),
        required("goals_against", &R::goals_against), required("points", &R::points)};
    return table;
  }
};

template <>
struct RecordFields<Standings> {
  static constexpr std::string_view name = "Standings";
  static const auto& fields() {
    static const auto table =
        std::tuple{required("competition", &Standings::competition), required("rows", &Standings::rows)};
    return table;
  }
};

Read<Competition> competition_from_value(const Json& value);
Json competition_to_value(const Competition& competition);
Read<Fixture> fixture_from_value(const Json& value);
Json fixture_to_value(const Fixture& fixture);
Read<MatchResult> match_result_from_value(const Json& value);
Json match_result_to_value(const MatchResult& result);
Read<MatchStats> match_stats_from_value(const Json& value);
Json match_stats_to_value(const MatchStats& stats);
Read<MatchEvent> match_event_from_value(const Json& value);
Json match_event_to_value(const MatchEvent& event);
Read<Standings> standings_from_value(const Json& value);
Json standings_to_value(const Standings& standings);
Read<TableRow> table_row_from_value(const Json& value);
Json table_row_to_value(const TableRow& row);

}  // namespace veldmark
