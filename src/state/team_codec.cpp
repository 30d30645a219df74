/*
 * Binds the generic record conversion to Team and Tactics, so callers can convert either without
 * naming a template argument.
 */
#include "state/team_codec.h"

namespace veldmark {

Read<Team> team_from_value(const Json& value) { return record_from_value<Team>(value); }
Json team_to_value(const Team& team) { return record_to_value(team); }

Read<Tactics> tactics_from_value(const Json& value) { return record_from_value<Tactics>(value); }
Json tactics_to_value(const Tactics& tactics) { return record_to_value(tactics); }

}  // namespace veldmark
