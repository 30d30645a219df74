#pragma once

#include <string>
#include <string_view>

#include "api/game_commands.h"
#include "api/reply_views.h"
#include "state/game_state.h"

namespace veldmark {

// The game side of saving: the file's text, and the summary the player sees.
struct SavedGame {
  std::string text;
  SaveSlotSummary summary;
};

// A game that play has grown past what a save can keep is refused, so that
// every save written loads.
Answer<SavedGame> api_save_game(const GameState& game, std::string_view slot);

// The game side of loading: the game saved in `text`, or the sentence that
// says why it cannot be played. Beyond what the save format checks, a game
// must name the records it cannot run without.
Answer<GameState> api_load_game(std::string_view text);

// Why a decoded game could not be run, if it could not.
std::expected<void, std::string> check_runnable(const GameState& game);

}  // namespace veldmark
