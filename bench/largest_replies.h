#pragma once

// The largest games a player may load or make, and each command's largest
// reply on them.

#include <cstddef>
#include <optional>
#include <string>

#include "api/command_table.h"
#include "state/game_state.h"

namespace veldmark::bench::net {

// The largest loadable game, built once for every figure that serves it, and
// the bytes of its save.
struct LoadableGame {
  std::optional<veldmark::GameState> game;
  std::size_t save_bytes = 0;
};

const LoadableGame& largest_loadable();

const std::optional<veldmark::GameState>& largest_made();

// The commands whose replies are measured: those that take no argument, and
// those that take a fixture's id alone. Any other command acts on what the
// player sends (a name, a fee, a line-up, a player or an offer) and answers
// a view measured here (the game view, the live match, the scouting list), a
// deal beside the game view, or one player's scout report.
bool replies_measured(const veldmark::CommandEntry& entry);

// The largest "/rpc" answer body of a command's calls, and the request body
// of the call that answered it.
struct LargestReply {
  std::size_t bytes = 0;
  std::string request;
  std::size_t calls = 0;
  std::size_t refused = 0;
};

// Each command works on its own copy of the game, so that one that changes
// the game (starts a match, upgrades the stadium) changes nothing that
// another is measured on. Measured once for each command and game.
const LargestReply& largest_reply(const veldmark::CommandEntry& entry, const veldmark::GameState& game);

}  // namespace veldmark::bench::net
