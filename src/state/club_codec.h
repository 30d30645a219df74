/*
 * Describes the club records to the generic JSON codec and declares a reader and a writer for
 * each. A table ties every key to a member and says what happens when it is absent; reading,
 * writing and error messages all draw on it. The codec accepts a record only if its specialisation
 * is visible, so code that reads or writes these types through the templates needs this header.
 */
#pragma once

#include "state/club.h"
#include "state/codec.h"
#include "state/facility.h"
#include "state/stadium.h"

namespace veldmark {

template <>
struct RecordFields<LedgerEntry> {
  static constexpr std::string_view name = "LedgerEntry";
  static const auto& fields() {
    // Built on the first call and shared by later ones. With every field required, the array form
    // must hold exactly three elements.
    static const auto table = std::tuple{required("day", &LedgerEntry::day), required("amount", &LedgerEntry::amount),
                                         required("reason", &LedgerEntry::reason)};
    return table;
  }
};

template <>
struct RecordFields<Finance> {
  static constexpr std::string_view name = "Finance";
  static const auto& fields() {
    // Only the ledger may be absent: [balance, wages, budget] reads with an empty ledger, while a
    // two-element array is refused.
    static const auto table = std::tuple{
        required("balance", &Finance::balance), required("weekly_wages", &Finance::weekly_wages),
        required("transfer_budget", &Finance::transfer_budget), defaulted("ledger", &Finance::ledger)};
    return table;
  }
};

template <>
struct RecordFields<Club> {
  static constexpr std::string_view name = "Club";
  static const auto& fields() {
    using C = Club;
    // The order is part of the format, since the array form is matched by position: a field
    // inserted midway shifts all later ones. Objects match by key, so renaming a required key
    // makes objects with the old one fail, while renaming a defaulted key silently yields its
    // fallback.
    static const auto table = std::tuple{
        required("id", &C::id),
        required("name", &C::name),
        required("short_name", &C::short_name),
        required("country", &C::country),
        required("city", &C::city),
        required("primary_color", &C::primary_color),
        required("secondary_color", &C::secondary_color),
        required("identity", &C::identity),
        required("reputation", &C::reputation),
        required("is_player_club", &C::is_player_club),
        required("teams", &C::teams),
        nothing("stadium", &C::stadium),
        required("finance", &C::finance),
        required("staff", &C::staff),
        defaulted("facilities", &C::facilities),
        defaulted("founding_story", &C::founding_story)};
    return table;
  }
};

template <>
struct RecordFields<Stadium> {
  static constexpr std::string_view name = "Stadium";
  static const auto& fields() {
    static const auto table = std::tuple{required("id", &Stadium::id), required("name", &Stadium::name),
                                         required("capacity", &Stadium::capacity),
                                         required("quality", &Stadium::quality)};
    return table;
  }
};

template <>
struct RecordFields<Facility> {
  static constexpr std::string_view name = "Facility";
  static const auto& fields() {
    static const auto table = std::tuple{required("id", &Facility::id), required("kind", &Facility::kind),
                                         required("level", &Facility::level)};
    return table;
  }
};

Read<Club> club_from_value(const Json& value);
Json club_to_value(const Club& club);
Read<Finance> finance_from_value(const Json& value);
Json finance_to_value(const Finance& finance);
Read<LedgerEntry> ledger_entry_from_value(const Json& value);
Json ledger_entry_to_value(const LedgerEntry& entry);
Read<Stadium> stadium_from_value(const Json& value);
Json stadium_to_value(const Stadium& stadium);
Read<Facility> facility_from_value(const Json& value);
Json facility_to_value(const Facility& facility);

}  // namespace veldmark
