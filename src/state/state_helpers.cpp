/*
 * Looks up records by id and makes the small shared changes to a GameState: handing out ids,
 * posting news and booking ledger entries. Players, teams, clubs and fixtures are found through
 * the game's id index, facilities by a scan of their list. Both bounded lists are trimmed right
 * after each insertion.
 */
#include "state/state_helpers.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace veldmark {

namespace {

// List deduces as const for a const game, so one body serves both overloads of each finder. The
// index is a non-const reference in either case, so a lookup through a const game may still change
// it.
template <class List>
auto* indexed_record(List& list, IdPositions& positions, std::uint64_t id) {
  const auto position = positions.find(list, id);
  return position ? &list[*position] : nullptr;
}

}  // namespace

Player* find_player(GameState& game, std::uint64_t id) { return indexed_record(game.players, game.index.players, id); }
const Player* find_player(const GameState& game, std::uint64_t id) {
  return indexed_record(game.players, game.index.players, id);
}
Team* find_team(GameState& game, std::uint64_t id) { return indexed_record(game.teams, game.index.teams, id); }
const Team* find_team(const GameState& game, std::uint64_t id) {
  return indexed_record(game.teams, game.index.teams, id);
}
Club* find_club(GameState& game, std::uint64_t id) { return indexed_record(game.clubs, game.index.clubs, id); }
const Club* find_club(const GameState& game, std::uint64_t id) {
  return indexed_record(game.clubs, game.index.clubs, id);
}
Fixture* find_fixture(GameState& game, std::uint64_t id) {
  return indexed_record(game.fixtures, game.index.fixtures, id);
}
const Fixture* find_fixture(const GameState& game, std::uint64_t id) {
  return indexed_record(game.fixtures, game.index.fixtures, id);
}

std::expected<std::uint64_t, std::string> allocate_id(GameState& game) {
  if (game.ids.next == std::numeric_limits<std::uint64_t>::max()) {
    return std::unexpected(std::string("No record ids are left in this game."));
  }
  return game.ids.next++;
}

void push_inbox(GameState& game, std::string kind, std::string title, std::string body) {
  game.inbox.insert(game.inbox.begin(),
                    InboxItem{.day = game.day, .title = std::move(title), .body = std::move(body), .kind = std::move(kind)});
  // New items enter at the front, so whatever lies past the capacity is the oldest.
  if (game.inbox.size() > inbox_capacity) {
    game.inbox.erase(game.inbox.begin() + static_cast<std::ptrdiff_t>(inbox_capacity), game.inbox.end());
  }
}

void book_ledger_entry(Finance& finance, LedgerEntry entry) {
  finance.ledger.push_back(std::move(entry));
  if (finance.ledger.size() > ledger_limit) {
    // Entries run from oldest to newest, so the surplus is at the front. A ledger that is already
    // several entries too long is cut to the limit in one step.
    finance.ledger.erase(finance.ledger.begin(), finance.ledger.end() - static_cast<std::ptrdiff_t>(ledger_limit));
  }
}

bool team_is_full(const Team& team) { return team.players.size() >= team_players_limit; }

std::vector<const Facility*> facilities_by_ids(const GameState& game, std::span<const std::uint64_t> ids) {
  std::vector<const Facility*> found;
  // Only a first guess at the size: repeated ids can need more room, and push_back then grows the
  // vector.
  found.reserve(std::min(ids.size(), game.facilities.size()));
  for (std::uint64_t id : ids) {
    if (const Facility* facility = find_by_id(game.facilities, id)) found.push_back(facility);
  }
  return found;
}

std::vector<const Facility*> club_facilities(const GameState& game) {
  const Club* club = find_club(game, game.player_club);
  if (club == nullptr) return {};
  return facilities_by_ids(game, club->facilities);
}

std::string player_name(const Player& player) { return player.first_name + " " + player.last_name; }

}  // namespace veldmark
