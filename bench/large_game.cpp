/*
 * Fills a game state in memory from a generator with a fixed seed, so that the same number of
 * seasons gives the same game on each run. Players are made first, then fixtures with their events
 * and ratings. All of them draw from one running state, so a draw added or moved changes every
 * drawn value after it.
 */
#include "large_game.h"

#include <cstdint>
#include <string>
#include <utility>

namespace veldmark::bench {

GameState large_game(int seasons) {
  GameState game;
  game.version = "0.1.12";
  game.world_seed = 99;
  std::uint64_t state = 7;
  auto next = [&state](std::uint64_t below) {
    // The low bits of such a generator repeat after short cycles, so only the upper 31 are used.
    // The result lies from 0 to below - 1, and below must not be 0.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % below;
  };
  for (std::uint64_t id = 0; id < 1000; ++id) {
    Player player;
    player.id = id;
    player.first_name = "First" + std::to_string(next(300));
    player.last_name = "Lást" + std::to_string(next(700));
    player.age = static_cast<std::uint8_t>(16 + next(20));
    player.position = static_cast<Position>(next(8));
    player.secondary_positions = {static_cast<Position>(next(8))};
    player.attributes = Attributes{static_cast<std::uint8_t>(next(100)), 40, 50, 60, 70, 55, 65, 45, 35, 75, 50, 5};
    player.current_ability = static_cast<std::uint8_t>(next(100));
    player.potential_ability = static_cast<std::uint8_t>(next(100));
    // Ids 0 to 999 fall into teams 0 to 19, fifty players each.
    player.team = id / 50;
    game.players.push_back(player);
  }
  for (std::uint64_t id = 0; id < static_cast<std::uint64_t>(seasons) * 380; ++id) {
    Fixture fixture{id, 1, static_cast<std::uint32_t>(id / 10), static_cast<std::uint32_t>(id / 10 * 7), id % 20,
                    (id + 1) % 20, MatchResult{}};
    for (int e = 0; e < 14; ++e) {
      fixture.result->events.push_back(MatchEvent{static_cast<std::uint8_t>(next(90)), id % 20, next(1000),
                                                  MatchEventKind::Chance, "A shot from distance — just wide."});
    }
    for (std::uint64_t p = 0; p < 28; ++p) {
      // Ratings run from 1.0 to 9.9, in steps of a tenth.
      fixture.result->ratings.emplace_back(p, static_cast<float>(next(90)) / 10.0f + 1.0f);
    }
    game.fixtures.push_back(std::move(fixture));
  }
  return game;
}

}  // namespace veldmark::bench
