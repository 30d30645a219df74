#pragma once

// A small hand-made world for the tests of line-ups and computer-played
// fixtures.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "state/game_state.h"

namespace veldmark::testing {

inline Attributes attributes_of(std::uint8_t value) {
  return {value, value, value, value, value, value, value, value, value, value, value, value};
}

// A fit player whose every attribute and current ability equal `quality`, so
// his overall rating is `quality` at every position.
inline Player make_player(std::uint64_t id, Position position, std::uint8_t quality) {
  Player p;
  p.id = id;
  p.first_name = "P";
  p.last_name = std::to_string(id);
  p.age = 24;
  p.position = position;
  p.attributes = attributes_of(quality);
  p.current_ability = quality;
  p.potential_ability = 100;
  p.morale = 60;
  p.condition = 100;
  return p;
}

struct WorldBuilder {
  GameState game;

  Club& club(std::uint64_t id, std::string name) {
    Club c;
    c.id = id;
    c.name = std::move(name);
    return game.clubs.emplace_back(std::move(c));
  }

  // A team of `club` whose players are added to the game with these
  // positions and qualities; ids are team_id × 100 + 1, + 2, ...
  Team& team(std::uint64_t id, std::uint64_t club_id, const std::vector<std::pair<Position, std::uint8_t>>& squad) {
    Team t;
    t.id = id;
    t.club = club_id;
    t.tactics.formation = "4-4-2";
    t.tactics.mentality = Mentality::Attacking;
    t.tactics.pressing = 70;
    std::uint64_t next = id * 100;
    for (const auto& [position, quality] : squad) {
      game.players.push_back(make_player(++next, position, quality));
      t.players.push_back(next);
    }
    return game.teams.emplace_back(std::move(t));
  }

  Player& player(std::uint64_t id) {
    for (Player& p : game.players) {
      if (p.id == id) {
        return p;
      }
    }
    throw std::logic_error("no player " + std::to_string(id));
  }

  Fixture& fixture(std::uint64_t id, std::uint64_t competition, std::uint32_t day, std::uint64_t home,
      std::uint64_t away) {
    return game.fixtures.emplace_back(Fixture{id, competition, day / 7, day, home, away, std::nullopt});
  }
};

// One goalkeeper and ten outfield players of the given quality.
inline std::vector<std::pair<Position, std::uint8_t>> full_squad(std::uint8_t quality) {
  std::vector<std::pair<Position, std::uint8_t>> squad{{Position::Goalkeeper, quality}};
  const Position outfield[] = {Position::WideDefender, Position::CentralDefender, Position::CentralDefender,
      Position::WideDefender, Position::DefensiveMidfielder, Position::CentralMidfielder,
      Position::AttackingMidfielder, Position::WideAttacker, Position::CentralForward, Position::CentralForward};
  for (const Position p : outfield) {
    squad.emplace_back(p, quality);
  }
  return squad;
}

}  // namespace veldmark::testing
