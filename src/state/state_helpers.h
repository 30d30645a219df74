#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "state/play_limits.h"

namespace veldmark {

// The first record of `list` whose `id` is `id`, or nullptr when none has it.
// The pointer is valid only until `list` next changes size or order.
template <class List>
auto find_by_id(List& list, std::uint64_t id) -> decltype(&list.front()) {
  for (auto& record : list) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

// The first player, team, club or fixture with this id, or nullptr, found
// through the game's id index. Pointers as for find_by_id.
Player* find_player(GameState& game, std::uint64_t id);
const Player* find_player(const GameState& game, std::uint64_t id);
Team* find_team(GameState& game, std::uint64_t id);
const Team* find_team(const GameState& game, std::uint64_t id);
Club* find_club(GameState& game, std::uint64_t id);
const Club* find_club(const GameState& game, std::uint64_t id);
Fixture* find_fixture(GameState& game, std::uint64_t id);
const Fixture* find_fixture(const GameState& game, std::uint64_t id);

// How texts name a player: first and last name joined by one space.
std::string player_name(const Player& player);

inline bool contains_id(std::span<const std::uint64_t> ids, std::uint64_t id) {
  for (const std::uint64_t listed : ids) {
    if (listed == id) return true;
  }
  return false;
}

// The id for one new record of any kind: the counter's current value, after
// which the counter grows by one. The counter's largest value is never handed
// out, so that the counter never wraps back to ids already in use; a game
// whose counter has reached it fails with a sentence instead.
std::expected<std::uint64_t, std::string> allocate_id(GameState& game);

// Books an entry at the end of the club's ledger, dropping its oldest
// entries beyond `ledger_limit`.
void book_ledger_entry(Finance& finance, LedgerEntry entry);

// Whether a team lists as many players as it may.
bool team_is_full(const Team& team);

// Posts a news item dated with the game's day at the front of the inbox
// (newest first), dropping the oldest items beyond `inbox_capacity`.
void push_inbox(GameState& game, std::string kind, std::string title, std::string body);

// The facilities with these ids, in the order of the ids; an id without a
// record is skipped, an id listed twice gives its record twice. The pointers
// point into `game.facilities` and are valid only until that list next
// changes size or order.
std::vector<const Facility*> facilities_by_ids(const GameState& game, std::span<const std::uint64_t> ids);

// The facilities of the user's club in the order of its `facilities` list;
// empty when `player_club` names no club. Pointers as for facilities_by_ids.
std::vector<const Facility*> club_facilities(const GameState& game);

}  // namespace veldmark
