/*
 * Describes LiveMatch to the generic record codec as a table pairing JSON keys with members, and
 * declares the two conversions built on it. The events are MatchEvent records, whose own table
 * comes from match_codec.h, so that header has to be included here.
 */
#pragma once

#include "state/codec.h"
#include "state/live_match.h"
#include "state/match_codec.h"

namespace veldmark {

template <>
struct RecordFields<LiveMatch> {
  static constexpr std::string_view name = "LiveMatch";
  static const auto& fields() {
    using L = LiveMatch;
    // Every member of LiveMatch is listed. One left out would be lost in a round trip, and the
    // defaulted == could then tell the two matches apart.
    static const auto table = std::tuple{
        required("fixture_id", &L::fixture_id),
        required("player_is_home", &L::player_is_home),
        required("home_lineup", &L::home_lineup),
        required("away_lineup", &L::away_lineup),
        required("player_appeared", &L::player_appeared),
        required("minute", &L::minute),
        required("home_goals", &L::home_goals),
        required("away_goals", &L::away_goals),
        required("events", &L::events),
        required("home_shots", &L::home_shots),
        required("away_shots", &L::away_shots),
        required("home_on_target", &L::home_on_target),
        required("away_on_target", &L::away_on_target),
        required("poss_weighted", &L::poss_weighted),
        required("poss_minutes", &L::poss_minutes),
        required("subs_used", &L::subs_used),
        defaulted("yellows", &L::yellows),
        defaulted("sent_off", &L::sent_off)};
    return table;
  }
};

Read<LiveMatch> live_match_from_value(const Json& value);
Json live_match_to_value(const LiveMatch& live);

}  // namespace veldmark
