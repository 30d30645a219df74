/*
 * Gives inbox items, objectives, scout reports and transfer offers their named conversions to and
 * from JSON. Each function only forwards to the generic record codec; the keys and the way each
 * member is treated are settled by the tables in office_codec.h.
 */
#include "state/office_codec.h"

namespace veldmark {

Read<InboxItem> inbox_item_from_value(const Json& value) { return record_from_value<InboxItem>(value); }
Json inbox_item_to_value(const InboxItem& item) { return record_to_value(item); }

Read<Objective> objective_from_value(const Json& value) { return record_from_value<Objective>(value); }
Json objective_to_value(const Objective& objective) { return record_to_value(objective); }

Read<ScoutReport> scout_report_from_value(const Json& value) { return record_from_value<ScoutReport>(value); }
Json scout_report_to_value(const ScoutReport& report) { return record_to_value(report); }

Read<TransferOffer> transfer_offer_from_value(const Json& value) { return record_from_value<TransferOffer>(value); }
Json transfer_offer_to_value(const TransferOffer& offer) { return record_to_value(offer); }

}  // namespace veldmark
