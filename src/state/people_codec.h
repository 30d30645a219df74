/*
 * Describes players, their attributes, staff members and contracts to the generic record codec:
 * each RecordFields specialization supplies a name and a tuple pairing JSON keys with members. The
 * Player table has an attributes entry, so converting a player runs through the Attributes table
 * too, and the list readers apply the same element conversions across an array. The form chosen
 * for an entry, be it required, defaulted or nothing, belongs to the format as much as its key
 * does.
 */
#pragma once

#include <vector>

#include "state/codec.h"
#include "state/contract.h"
#include "state/player.h"
#include "state/staff_member.h"

namespace veldmark {

template <>
struct RecordFields<Attributes> {
  static constexpr std::string_view name = "Attributes";
  static const auto& fields() {
    using A = Attributes;
    // All twelve attributes are required, so a player's attributes have to come complete. A
    // thirteenth added as required would also be demanded of values written before it existed.
    static const auto table = std::tuple{
        required("passing", &A::passing),     required("dribbling", &A::dribbling),
        required("shooting", &A::shooting),   required("defending", &A::defending),
        required("pace", &A::pace),           required("strength", &A::strength),
        required("stamina", &A::stamina),     required("vision", &A::vision),
        required("decision_making", &A::decision_making), required("work_rate", &A::work_rate),
        required("composure", &A::composure), required("goalkeeping", &A::goalkeeping)};
    return table;
  }
};

template <>
struct RecordFields<Player> {
  static constexpr std::string_view name = "Player";
  static const auto& fields() {
    using P = Player;
    // Four entries are defaulted: secondary_positions, season_minutes, injured_until_day and
    // suspended_games, so a player written without them can still be read. The links to club, team
    // and contract use nothing, since a player may have none of them. The key strings are
    // independent of the member names, so renaming a member leaves the format alone while editing
    // a string changes it.
    static const auto table = std::tuple{
        required("id", &P::id),
        required("first_name", &P::first_name),
        required("last_name", &P::last_name),
        required("country", &P::country),
        required("age", &P::age),
        required("position", &P::position),
        defaulted("secondary_positions", &P::secondary_positions),
        required("attributes", &P::attributes),
        required("current_ability", &P::current_ability),
        required("potential_ability", &P::potential_ability),
        required("talent_level", &P::talent_level),
        required("growth_speed", &P::growth_speed),
        required("development_drive", &P::development_drive),
        required("training_sensitivity", &P::training_sensitivity),
        required("peak_age_low", &P::peak_age_low),
        required("peak_age_high", &P::peak_age_high),
        required("development_volatility", &P::development_volatility),
        required("role_flexibility", &P::role_flexibility),
        required("tactical_adaptability", &P::tactical_adaptability),
        required("distinct_talent", &P::distinct_talent),
        required("morale", &P::morale),
        required("condition", &P::condition),
        defaulted("season_minutes", &P::season_minutes),
        defaulted("injured_until_day", &P::injured_until_day),
        defaulted("suspended_games", &P::suspended_games),
        nothing("club", &P::club),
        nothing("team", &P::team),
        nothing("contract", &P::contract)};
    return table;
  }
};

template <>
struct RecordFields<StaffMember> {
  static constexpr std::string_view name = "StaffMember";
  static const auto& fields() {
    using S = StaffMember;
    // Only club is listed with nothing, as in the Player table; a staff member's role, ability and
    // age have to be given.
    static const auto table = std::tuple{
        required("id", &S::id),           required("first_name", &S::first_name),
        required("last_name", &S::last_name), required("country", &S::country),
        required("role", &S::role),       nothing("club", &S::club),
        required("ability", &S::ability), required("age", &S::age)};
    return table;
  }
};

template <>
struct RecordFields<Contract> {
  static constexpr std::string_view name = "Contract";
  static const auto& fields() {
    using C = Contract;
    // A contract requires both its player and its club, whereas the Player table lets club and
    // contract be empty: a player can stand without a contract, but a contract cannot lack either
    // side.
    static const auto table = std::tuple{
        required("id", &C::id),         required("player", &C::player),
        required("club", &C::club),     required("start_season", &C::start_season),
        required("end_season", &C::end_season), required("wage", &C::wage),
        required("status", &C::status)};
    return table;
  }
};

Read<Player> player_from_value(const Json& value);
Json player_to_value(const Player& player);
Read<Attributes> attributes_from_value(const Json& value);
Json attributes_to_value(const Attributes& attributes);
Read<StaffMember> staff_member_from_value(const Json& value);
Json staff_member_to_value(const StaffMember& member);
Read<Contract> contract_from_value(const Json& value);
Json contract_to_value(const Contract& contract);

// Whole lists, element by element in array order; the first faulty element
// fails the list. Anything but a JSON array fails as "a sequence".
Read<std::vector<Position>> positions_from_array(const Json& value);
// Each element takes the path player_from_value takes for one player, so the required entries of
// the Player table hold for the whole list.
Read<std::vector<Player>> players_from_array(const Json& value);
Read<std::vector<StaffMember>> staff_from_array(const Json& value);
Read<std::vector<Contract>> contracts_from_array(const Json& value);

}  // namespace veldmark
