#pragma once

// A game grown until one bounded text or list of a loaded game holds a given
// size, for every bound the loader checks, named as its refusal names it.
// Growing every bound to its play limit, outer lists before the lists and
// texts inside them, gives the largest game play can make.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/load_bounds.h"
#include "state/game_state.h"
#include "state/state_helpers.h"

namespace veldmark::testing_support {

// A text the game writes as exactly `bytes` bytes: control characters, each
// written as a six-byte escape, and plain letters for the rest.
inline std::string written_text(std::size_t bytes) {
  return std::string(bytes / 6, '\x01') + std::string(bytes % 6, 'x');
}

// The bound on what a loaded game holds, named as a save's refusal names it.
inline std::size_t load_limit(std::string_view what) {
  for (const LoadBound& bound : load_bounds()) {
    if (bound.what == what) return bound.limit;
  }
  return 0;
}

namespace bounded_game_detail {

using Grow = void (*)(GameState& game, std::size_t size);

template <class Record>
void resize_copying(std::vector<Record>& records, std::size_t size) {
  records.resize(size, records.empty() ? Record{} : records.back());
}

template <class Record, class Field>
void set_text(std::vector<Record>& records, Field Record::*field, std::size_t bytes) {
  for (Record& record : records) record.*field = written_text(bytes);
}

// Every fixture played, so that its result holds what a match may.
inline std::vector<MatchResult*> results(GameState& game) {
  std::vector<MatchResult*> played;
  for (Fixture& fixture : game.fixtures) {
    if (!fixture.result) fixture.result = MatchResult{};
    played.push_back(&*fixture.result);
  }
  return played;
}

// The events of every match, kept results and the live match alike.
inline std::vector<std::vector<MatchEvent>*> event_lists(GameState& game) {
  std::vector<std::vector<MatchEvent>*> lists;
  for (MatchResult* result : results(game)) lists.push_back(&result->events);
  if (game.live_match) lists.push_back(&game.live_match->events);
  return lists;
}

inline void set_event_texts(GameState& game, bool club_lines, std::size_t bytes) {
  for (std::vector<MatchEvent>* events : event_lists(game)) {
    for (MatchEvent& event : *events) {
      if ((event.kind == MatchEventKind::Commentary) == club_lines) event.text = written_text(bytes);
    }
  }
}

inline MatchEvent play_event(std::uint64_t team) {
  return MatchEvent{.minute = 30, .team = team, .player = std::nullopt, .kind = MatchEventKind::Chance, .text = "x"};
}

inline bool names_user_team(const GameState& game, const Fixture& fixture) {
  const Club* club = find_by_id(game.clubs, game.player_club);
  return club != nullptr && (contains_id(club->teams, fixture.home) || contains_id(club->teams, fixture.away));
}

inline std::uint64_t user_team(const GameState& game) { return find_by_id(game.clubs, game.player_club)->teams.front(); }

// A team of a club other than the user's.
inline std::uint64_t rival_team(const GameState& game) {
  for (const Team& team : game.teams) {
    if (team.club != game.player_club) return team.id;
  }
  return game.teams.front().id;
}

template <auto list>
void live_list(GameState& game, std::size_t size) {
  if (!game.live_match) game.live_match = LiveMatch{};
  ((*game.live_match).*list).assign(size, game.players.front().id);
}

struct Growth {
  std::string_view what;
  Grow grow;
};

inline const Growth growths[] = {
    {"the game's version", [](GameState& g, std::size_t n) { g.version = written_text(n); }},
    {"the country's name", [](GameState& g, std::size_t n) { g.country.name = written_text(n); }},
    {"the country's adjective", [](GameState& g, std::size_t n) { g.country.adjective = written_text(n); }},
    {"a club's name", [](GameState& g, std::size_t n) { set_text(g.clubs, &Club::name, n); }},
    {"a club's short name", [](GameState& g, std::size_t n) { set_text(g.clubs, &Club::short_name, n); }},
    {"a club's city", [](GameState& g, std::size_t n) { set_text(g.clubs, &Club::city, n); }},
    {"a club's primary colour", [](GameState& g, std::size_t n) { set_text(g.clubs, &Club::primary_color, n); }},
    {"a club's secondary colour", [](GameState& g, std::size_t n) { set_text(g.clubs, &Club::secondary_color, n); }},
    {"a club's founding story", [](GameState& g, std::size_t n) { set_text(g.clubs, &Club::founding_story, n); }},
    {"a ledger entry's reason",
     [](GameState& g, std::size_t n) {
       Finance& books = find_by_id(g.clubs, g.player_club)->finance;
       if (books.ledger.empty()) books.ledger.push_back({1, -1, ""});
       for (Club& club : g.clubs) set_text(club.finance.ledger, &LedgerEntry::reason, n);
     }},
    {"a team's formation",
     [](GameState& g, std::size_t n) {
       for (Team& team : g.teams) team.tactics.formation = written_text(n);
     }},
    {"a player's first name", [](GameState& g, std::size_t n) { set_text(g.players, &Player::first_name, n); }},
    {"a player's last name", [](GameState& g, std::size_t n) { set_text(g.players, &Player::last_name, n); }},
    {"a staff member's first name", [](GameState& g, std::size_t n) { set_text(g.staff, &StaffMember::first_name, n); }},
    {"a staff member's last name", [](GameState& g, std::size_t n) { set_text(g.staff, &StaffMember::last_name, n); }},
    {"a competition's name", [](GameState& g, std::size_t n) { set_text(g.competitions, &Competition::name, n); }},
    {"a stadium's name", [](GameState& g, std::size_t n) { set_text(g.stadiums, &Stadium::name, n); }},
    {"a match event's text",
     [](GameState& g, std::size_t n) {
       for (std::vector<MatchEvent>* events : event_lists(g)) {
         if (std::ranges::all_of(*events, [](const MatchEvent& e) { return e.kind == MatchEventKind::Commentary; })) {
           events->push_back(play_event(g.teams.front().id));
         }
       }
       set_event_texts(g, false, n);
     }},
    {"a match's line naming the clubs",
     [](GameState& g, std::size_t n) {
       for (std::vector<MatchEvent>* events : event_lists(g)) {
         if (std::ranges::none_of(*events, [](const MatchEvent& e) { return e.kind == MatchEventKind::Commentary; })) {
           events->insert(events->begin(), MatchEvent{.kind = MatchEventKind::Commentary});
         }
       }
       set_event_texts(g, true, n);
     }},
    {"a scouting report's notes", [](GameState& g, std::size_t n) { set_text(g.scout_reports, &ScoutReport::notes, n); }},
    {"an inbox item's title", [](GameState& g, std::size_t n) { set_text(g.inbox, &InboxItem::title, n); }},
    {"an inbox item's text", [](GameState& g, std::size_t n) { set_text(g.inbox, &InboxItem::body, n); }},
    {"an inbox item's kind", [](GameState& g, std::size_t n) { set_text(g.inbox, &InboxItem::kind, n); }},
    {"an objective's title", [](GameState& g, std::size_t n) { set_text(g.objectives, &Objective::title, n); }},
    {"an objective's detail", [](GameState& g, std::size_t n) { set_text(g.objectives, &Objective::detail, n); }},

    {"a team's line-up",
     [](GameState& g, std::size_t n) {
       for (Team& team : g.teams) team.tactics.lineup.assign(n, g.players.front().id);
     }},
    {"a team's list of positions",
     [](GameState& g, std::size_t n) {
       for (Team& team : g.teams) team.tactics.positions.assign(n, {100, 100});
     }},
    {"a team's list of players",
     [](GameState& g, std::size_t n) {
       // Real players, taken in turn, so that every listed player is shown.
       for (std::size_t t = 0; t < g.teams.size(); ++t) {
         Team& team = g.teams[t];
         team.players.clear();
         for (std::size_t i = 0; i < n; ++i) team.players.push_back(g.players[(t * n + i) % g.players.size()].id);
       }
     }},
    {"a club's list of teams",
     [](GameState& g, std::size_t n) {
       for (Club& club : g.clubs) resize_copying(club.teams, n);
     }},
    {"a club's list of staff",
     [](GameState& g, std::size_t n) {
       for (Club& club : g.clubs) club.staff.assign(n, g.staff.front().id);
     }},
    {"a club's list of facilities",
     [](GameState& g, std::size_t n) {
       for (Club& club : g.clubs) club.facilities.assign(n, g.facilities.front().id);
     }},
    {"the list of all ledger entries",
     [](GameState& g, std::size_t n) {
       // All in the user's club, the one club that books anything.
       for (Club& club : g.clubs) club.finance.ledger.clear();
       find_by_id(g.clubs, g.player_club)->finance.ledger.resize(n, LedgerEntry{1, -1, "Scouting sweep"});
     }},
    {"a player's secondary positions",
     [](GameState& g, std::size_t n) {
       for (Player& player : g.players) player.secondary_positions.assign(n, Position::Goalkeeper);
     }},
    {"a competition's clubs",
     [](GameState& g, std::size_t n) {
       for (Competition& competition : g.competitions) competition.participants.assign(n, g.clubs.front().id);
     }},
    {"a league table",
     [](GameState& g, std::size_t n) {
       for (Standings& standings : g.standings) standings.rows.resize(n, TableRow{.team = rival_team(g)});
     }},
    {"the list of fixtures of the user's teams",
     [](GameState& g, std::size_t n) {
       // Fixtures of rivals become the user's, and new ones follow, so that
       // the list of fixtures keeps its length where it can.
       std::size_t named = static_cast<std::size_t>(
           std::ranges::count_if(g.fixtures, [&](const Fixture& f) { return names_user_team(g, f); }));
       for (Fixture& fixture : g.fixtures) {
         if (named >= n) break;
         if (names_user_team(g, fixture)) continue;
         fixture.home = user_team(g);
         ++named;
       }
       for (; named < n; ++named) {
         Fixture fixture = g.fixtures.empty() ? Fixture{} : g.fixtures.back();
         fixture.id = 1'000'000 + named;
         fixture.home = user_team(g);
         g.fixtures.push_back(fixture);
       }
     }},
    {"a match's events",
     [](GameState& g, std::size_t n) {
       for (std::vector<MatchEvent>* events : event_lists(g)) events->resize(n, play_event(g.teams.front().id));
     }},
    {"the text of all kept match events",
     [](GameState& g, std::size_t n) {
       // The texts of the kept results, in turn, each as long as a line may
       // be, until they hold that many bytes between them.
       const std::size_t line_limit = load_limit("a match event's text");
       const std::size_t club_line_limit = load_limit("a match's line naming the clubs");
       std::size_t left = n;
       for (MatchResult* result : results(g)) {
         for (MatchEvent& event : result->events) {
           const std::size_t limit = event.kind == MatchEventKind::Commentary ? club_line_limit : line_limit;
           event.text = written_text(std::min(left, limit));
           left -= std::min(left, limit);
         }
       }
       while (left > 0) {
         Fixture fixture = g.fixtures.back();
         fixture.home = fixture.away = rival_team(g);
         fixture.result = MatchResult{};
         for (std::size_t i = 0; i < 200 && left > 0; ++i) {
           MatchEvent event = play_event(g.teams.front().id);
           event.text = written_text(std::min(left, line_limit));
           left -= std::min(left, line_limit);
           fixture.result->events.push_back(std::move(event));
         }
         g.fixtures.push_back(std::move(fixture));
       }
     }},
    {"the list of all kept match events",
     [](GameState& g, std::size_t n) {
       // Spread over the kept results, with more fixtures played where
       // the results would otherwise hold more than a match may.
       const std::size_t match_limit = load_limit("a match's events");
       while (g.fixtures.size() * match_limit < n) {
         Fixture fixture = g.fixtures.back();
         fixture.home = fixture.away = rival_team(g);
         g.fixtures.push_back(fixture);
       }
       const std::vector<MatchResult*> played = results(g);
       std::size_t left = n;
       for (std::size_t i = 0; i < played.size(); ++i) {
         const std::size_t share = left / (played.size() - i);
         played[i]->events.resize(share, play_event(g.teams.front().id));
         left -= share;
       }
     }},
    {"a match's lines naming the clubs",
     [](GameState& g, std::size_t n) {
       for (std::vector<MatchEvent>* events : event_lists(g)) {
         if (events->size() < n) events->resize(n, play_event(g.teams.front().id));
         for (std::size_t i = 0; i < events->size(); ++i) {
           (*events)[i].kind = i < n ? MatchEventKind::Commentary : MatchEventKind::Chance;
         }
       }
     }},
    {"a match's ratings",
     [](GameState& g, std::size_t n) {
       for (MatchResult* result : results(g)) result->ratings.assign(n, {g.players.front().id, 6.5f});
     }},
    {"the live match's home line-up", live_list<&LiveMatch::home_lineup>},
    {"the live match's away line-up", live_list<&LiveMatch::away_lineup>},
    {"the live match's players who took part", live_list<&LiveMatch::player_appeared>},
    {"the live match's events",
     [](GameState& g, std::size_t n) {
       if (!g.live_match) g.live_match = LiveMatch{};
       g.live_match->events.resize(n, play_event(g.teams.front().id));
     }},
    {"the live match's bookings", live_list<&LiveMatch::yellows>},
    {"the live match's sendings-off", live_list<&LiveMatch::sent_off>},

    {"the list of clubs", [](GameState& g, std::size_t n) { resize_copying(g.clubs, n); }},
    {"the list of teams", [](GameState& g, std::size_t n) { resize_copying(g.teams, n); }},
    {"the list of players", [](GameState& g, std::size_t n) { resize_copying(g.players, n); }},
    {"the list of staff", [](GameState& g, std::size_t n) { resize_copying(g.staff, n); }},
    {"the list of competitions", [](GameState& g, std::size_t n) { resize_copying(g.competitions, n); }},
    {"the list of fixtures",
     [](GameState& g, std::size_t n) {
       // Rivals' fixtures, so that the user's stay as many as they were.
       Fixture fixture = g.fixtures.empty() ? Fixture{} : g.fixtures.back();
       fixture.home = fixture.away = rival_team(g);
       g.fixtures.resize(n, fixture);
     }},
    {"the list of contracts", [](GameState& g, std::size_t n) { resize_copying(g.contracts, n); }},
    {"the list of stadiums", [](GameState& g, std::size_t n) { resize_copying(g.stadiums, n); }},
    {"the list of facilities", [](GameState& g, std::size_t n) { resize_copying(g.facilities, n); }},
    {"the list of scouting reports", [](GameState& g, std::size_t n) { resize_copying(g.scout_reports, n); }},
    {"the list of league tables", [](GameState& g, std::size_t n) { resize_copying(g.standings, n); }},
    {"the inbox", [](GameState& g, std::size_t n) { resize_copying(g.inbox, n); }},
    {"the list of objectives", [](GameState& g, std::size_t n) { resize_copying(g.objectives, n); }},
    {"the scouting pool",
     [](GameState& g, std::size_t n) { g.scouting_pool.assign(n, g.players.front().id); }},
    {"the list of transfer offers", [](GameState& g, std::size_t n) { resize_copying(g.transfer_offers, n); }},
    {"the draft pool", [](GameState& g, std::size_t n) { g.draft_pool.assign(n, g.players.front().id); }},
};

}  // namespace bounded_game_detail

// Grows what the bound named `what` measures to `size`; false when no growth
// is known for that name.
inline bool grow_to(GameState& game, std::string_view what, std::size_t size) {
  for (const auto& growth : bounded_game_detail::growths) {
    if (growth.what == what) {
      growth.grow(game, size);
      return true;
    }
  }
  return false;
}

// Every bound grown to the size `limit` names (its play limit or its load
// limit): the lists that hold records first, then the lists inside them,
// then the texts.
inline GameState every_bound_at(GameState game, std::size_t LoadBound::*limit) {
  const std::span<const LoadBound> bounds = load_bounds();
  for (auto bound = bounds.rbegin(); bound != bounds.rend(); ++bound) grow_to(game, bound->what, (*bound).*limit);
  return game;
}

// The largest game play can make, as far as the play limits go.
inline GameState largest_playable_game(GameState game) {
  return every_bound_at(std::move(game), &LoadBound::play_limit);
}

// More than any file brings in: every bound at its load limit at once, which
// the reading budget and the file bound refuse; each view of a loadable game
// is at most this game's view.
inline GameState every_bound_at_load_limit(GameState game) {
  return every_bound_at(std::move(game), &LoadBound::limit);
}

// A game with the most players a save may hold, the fixtures with their
// events and ratings, and a full inbox whose texts are empty, for a test to
// fill to the reading budget it wants with plain letters.
inline GameState game_with_room_in_its_inbox(GameState game) {
  for (std::string_view what : {"the list of players", "the list of fixtures", "the list of all kept match events",
                                "a match's ratings", "the inbox"}) {
    grow_to(game, what, load_limit(what));
  }
  for (InboxItem& item : game.inbox) item.body.clear();
  return game;
}

}  // namespace veldmark::testing_support
