/*
 * Lists the JSON keys of inbox items, objectives, scout reports and transfer offers and the
 * members they stand for, as one RecordFields specialization per type. The same table serves
 * reading and writing, so an entry is added or changed once for both directions. The functions at
 * the end are the entry points, defined in office_codec.cpp on top of these tables.
 */
#pragma once

#include "state/codec.h"
#include "state/inbox.h"
#include "state/objective.h"
#include "state/scout_report.h"
#include "state/transfer_offer.h"

namespace veldmark {

template <>
struct RecordFields<InboxItem> {
  static constexpr std::string_view name = "InboxItem";
  static const auto& fields() {
    // All four members of InboxItem are here. A new member needs an entry too, or it comes back
    // from JSON with its default value.
    static const auto table = std::tuple{required("day", &InboxItem::day), required("title", &InboxItem::title),
                                         required("body", &InboxItem::body), required("kind", &InboxItem::kind)};
    return table;
  }
};

template <>
struct RecordFields<Objective> {
  static constexpr std::string_view name = "Objective";
  static const auto& fields() {
    static const auto table = std::tuple{required("title", &Objective::title),
                                         required("detail", &Objective::detail), required("done", &Objective::done)};
    return table;
  }
};

template <>
struct RecordFields<ScoutReport> {
  static constexpr std::string_view name = "ScoutReport";
  static const auto& fields() {
    using S = ScoutReport;
    // scout is the one entry listed with nothing, the form the match tables use for an optional
    // member such as the player of a MatchEvent; the rest are required.
    static const auto table = std::tuple{
        required("id", &S::id),
        required("player", &S::player),
        nothing("scout", &S::scout),
        required("current_ability_estimate", &S::current_ability_estimate),
        required("potential_estimate", &S::potential_estimate),
        required("position_fit", &S::position_fit),
        required("confidence", &S::confidence),
        required("notes", &S::notes)};
    return table;
  }
};

template <>
struct RecordFields<TransferOffer> {
  static constexpr std::string_view name = "TransferOffer";
  static const auto& fields() {
    using T = TransferOffer;
    static const auto table = std::tuple{required("id", &T::id), required("player", &T::player),
                                         required("bidding_club", &T::bidding_club), required("fee", &T::fee)};
    return table;
  }
};

Read<InboxItem> inbox_item_from_value(const Json& value);
Json inbox_item_to_value(const InboxItem& item);
Read<Objective> objective_from_value(const Json& value);
Json objective_to_value(const Objective& objective);
Read<ScoutReport> scout_report_from_value(const Json& value);
Json scout_report_to_value(const ScoutReport& report);
Read<TransferOffer> transfer_offer_from_value(const Json& value);
Json transfer_offer_to_value(const TransferOffer& offer);

}  // namespace veldmark
