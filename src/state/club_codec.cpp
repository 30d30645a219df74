/*
 * Offers plain functions for reading and writing the club records, each forwarding to the generic
 * codec that walks the record's field table.
 */
#include "state/club_codec.h"

namespace veldmark {

Read<Club> club_from_value(const Json& value) { return record_from_value<Club>(value); }
Json club_to_value(const Club& club) { return record_to_value(club); }

// A Finance inside a Club is read by the generic codec directly, not through this function, so a
// rule added only here would miss nested values; it belongs in the field table.
Read<Finance> finance_from_value(const Json& value) { return record_from_value<Finance>(value); }
Json finance_to_value(const Finance& finance) { return record_to_value(finance); }

Read<LedgerEntry> ledger_entry_from_value(const Json& value) { return record_from_value<LedgerEntry>(value); }
Json ledger_entry_to_value(const LedgerEntry& entry) { return record_to_value(entry); }

Read<Stadium> stadium_from_value(const Json& value) { return record_from_value<Stadium>(value); }
Json stadium_to_value(const Stadium& stadium) { return record_to_value(stadium); }

Read<Facility> facility_from_value(const Json& value) { return record_from_value<Facility>(value); }
Json facility_to_value(const Facility& facility) { return record_to_value(facility); }

}  // namespace veldmark
