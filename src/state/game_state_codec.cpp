/*
 * Instantiates the generic record codec for the id counter and the whole game, using the tables in
 * the header.
 */
#include "state/game_state_codec.h"

namespace veldmark {

Read<IdGen> id_gen_from_value(const Json& value) { return record_from_value<IdGen>(value); }
Json id_gen_to_value(const IdGen& ids) { return record_to_value(ids); }

Read<GameState> game_state_from_value(const Json& value) { return record_from_value<GameState>(value); }
Json game_state_to_value(const GameState& game) { return record_to_value(game); }

}  // namespace veldmark
