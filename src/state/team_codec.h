/*
 * Lists the Json keys of Tactics and Team for the record codec, pairing each key with a member,
 * and declares the conversions built on those tables. Keys are separate strings, so renaming a
 * member leaves its key unchanged.
 */
#pragma once

#include "state/codec.h"
#include "state/team.h"

namespace veldmark {

template <>
struct RecordFields<Tactics> {
  static constexpr std::string_view name = "Tactics";
  static const auto& fields() {
    using T = Tactics;
    // Built once, on the first call, and kept for the rest of the program, so the returned
    // reference stays valid. Only lineup and positions are entered as defaulted.
    static const auto table = std::tuple{
        required("formation", &T::formation), required("mentality", &T::mentality),
        required("pressing", &T::pressing),   required("defensive_line", &T::defensive_line),
        required("tempo", &T::tempo),         required("width", &T::width),
        defaulted("lineup", &T::lineup),      defaulted("positions", &T::positions)};
    return table;
  }
};

template <>
struct RecordFields<Team> {
  static constexpr std::string_view name = "Team";
  static const auto& fields() {
    static const auto table = std::tuple{required("id", &Team::id), required("club", &Team::club),
                                         required("level", &Team::level), required("players", &Team::players),
                                         required("tactics", &Team::tactics)};
    return table;
  }
};

Read<Team> team_from_value(const Json& value);
Json team_to_value(const Team& team);
Read<Tactics> tactics_from_value(const Json& value);
Json tactics_to_value(const Tactics& tactics);

}  // namespace veldmark
