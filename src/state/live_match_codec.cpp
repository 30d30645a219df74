/*
 * Converts a live match to and from JSON through its RecordFields table.
 */
#include "state/live_match_codec.h"

namespace veldmark {

Read<LiveMatch> live_match_from_value(const Json& value) { return record_from_value<LiveMatch>(value); }
Json live_match_to_value(const LiveMatch& live) { return record_to_value(live); }

}  // namespace veldmark
