#pragma once

#include <string>
#include <utility>

#include "api/save_commands.h"
#include "rules/new_game.h"

namespace veldmark::testing_support {

// The save of a new game of `club`, as the player's first save writes it.
inline std::string new_game_save(std::string club) {
  NewGameOptions options;
  options.club_name = std::move(club);
  options.country = "Nederland";
  options.difficulty = Difficulty::Medium;
  options.seed = 4;
  return api_save_game(generate_new_game(options), "label")->text;
}

}  // namespace veldmark::testing_support
