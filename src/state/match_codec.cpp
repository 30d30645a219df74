/*
 * Gives the competition, fixture, result and standings types plain named conversions, so that
 * callers link against functions and need not name the codec's templates. Each pair takes its keys
 * from the RecordFields table in match_codec.h, so a change of format is made there and not here.
 */
#include "state/match_codec.h"

namespace veldmark {

Read<Competition> competition_from_value(const Json& value) { return record_from_value<Competition>(value); }
Json competition_to_value(const Competition& competition) { return record_to_value(competition); }

Read<Fixture> fixture_from_value(const Json& value) { return record_from_value<Fixture>(value); }
Json fixture_to_value(const Fixture& fixture) { return record_to_value(fixture); }

// A result brings its nested records along: its stats and events are converted through the
// MatchStats and MatchEvent tables.
Read<MatchResult> match_result_from_value(const Json& value) { return record_from_value<MatchResult>(value); }
Json match_result_to_value(const MatchResult& result) { return record_to_value(result); }

Read<MatchStats> match_stats_from_value(const Json& value) { return record_from_value<MatchStats>(value); }
Json match_stats_to_value(const MatchStats& stats) { return record_to_value(stats); }

Read<MatchEvent> match_event_from_value(const Json& value) { return record_from_value<MatchEvent>(value); }
Json match_event_to_value(const MatchEvent& event) { return record_to_value(event); }

Read<Standings> standings_from_value(const Json& value) { return record_from_value<Standings>(value); }
Json standings_to_value(const Standings& standings) { return record_to_value(standings); }

Read<TableRow> table_row_from_value(const Json& value) { return record_from_value<TableRow>(value); }
Json table_row_to_value(const TableRow& row) { return record_to_value(row); }

}  // namespace veldmark
