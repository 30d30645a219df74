#include "save/load_bounds.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "json/writer.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// The bounds. Each stands well above the largest that a career of 60 seasons
// played through the commands holds (in brackets), and at or above what the
// commands themselves keep (200 characters in a kept text, 64 entries in a
// line-up or a list of positions). The game view repeats club names in every
// fixture and table row it shows and lists every player of the user's teams,
// so the texts and lists the view walks are bounded together, keeping the
// largest loadable game's view near 1 MB.
//
// A text is measured in the bytes the game writes for it, in a save and in
// every reply: six for a control character (its escape), two for a quote or
// a backslash, and its UTF-8 bytes for any other character. So a bound says
// what the text costs wherever it goes, whatever characters it holds.

// The texts a player names: a club, its city, a formation. The commands
// keep 200 characters, which write as at most 1,200 bytes; every club's name
// shares the bound, since a save names them all alike.
constexpr std::size_t kept_name_limit = 1'200;
// Texts the game makes around one kept name: a stadium's (28) is named for
// the city, a ledger reason (41) names a player or a club, an inbox item's
// title (32) and an objective's (36) may name the club.
constexpr std::size_t named_text_limit = 1'600;
// Names the game makes: a player's or staff member's (10), a competition's
// (31), the country's (7), a club's short name (5), an inbox item's kind (8).
constexpr std::size_t short_text_limit = 100;
// A colour is "#rrggbb" (7).
constexpr std::size_t colour_limit = 16;
// Sentences: a founding story (212), which names both the club and its
// city, an inbox item's text (142), which may list the user's players one
// after another, an objective's detail (80), a match event (71), scouting
// notes (0).
constexpr std::size_t sentence_limit = 3'000;

// A line-up and its list of positions: a side fields eleven, and the
// commands keep 64.
constexpr std::size_t tactics_limit = 128;
// The players a team lists (28); the user may sign more than the draft and
// the academy bring.
constexpr std::size_t squad_limit = 64;
// The teams a club lists (3); the view shows each of the user's.
constexpr std::size_t club_teams_limit = 4;
// The fixtures of the user's teams (62), each a row of the view; the
// schedule makes them, a season at a time.
constexpr std::size_t user_fixtures_limit = 100;
// The clubs of a competition and the rows of its table (20, the largest
// league); the view shows up to three tables.
constexpr std::size_t competition_clubs_limit = 40;
// The staff (4) and facilities (6) a club lists.
constexpr std::size_t club_staff_limit = 64;
constexpr std::size_t club_facilities_limit = 64;
// A club's ledger (2); the view shows the newest 50.
constexpr std::size_t ledger_limit = 2'000;
// A player's secondary positions (1); there are eight positions.
constexpr std::size_t secondary_positions_limit = 32;
// What one match keeps: its events (38), and a rating for each player who
// took part (22), at most sixteen a side.
constexpr std::size_t match_events_limit = 512;
constexpr std::size_t match_ratings_limit = 128;
// The user's match in progress: line-ups, appearances and bookings of a
// side of at most sixteen.
constexpr std::size_t live_lineup_limit = 128;
// The records of the game: clubs (32), teams (46), players (1,138), staff
// (4), competitions (3), fixtures (536), contracts (28), stadiums (1),
// facilities (6), league tables (3), transfer offers (23), the draft pool
// (39). Scouting reports and the scouting pool (0) grow only by the
// player's scouting, one search or report at a time.
constexpr std::size_t clubs_limit = 1'000;
constexpr std::size_t teams_limit = 4'000;
constexpr std::size_t players_limit = 100'000;
constexpr std::size_t staff_limit = 10'000;
constexpr std::size_t competitions_limit = 64;
constexpr std::size_t fixtures_limit = 10'000;
constexpr std::size_t contracts_limit = 100'000;
constexpr std::size_t stadiums_limit = 1'000;
constexpr std::size_t facilities_limit = 10'000;
constexpr std::size_t scout_reports_limit = 10'000;
constexpr std::size_t standings_limit = 64;
// push_inbox keeps 200 (200); the view shows the newest 50.
constexpr std::size_t inbox_limit = 400;
// The objectives (3), all of which the view shows.
constexpr std::size_t objectives_limit = 16;
constexpr std::size_t scouting_pool_limit = 10'000;
constexpr std::size_t transfer_offers_limit = 10'000;
constexpr std::size_t draft_pool_limit = 10'000;

template <class Record, class Size>
std::size_t largest_of(const std::vector<Record>& records, Size size) {
  std::size_t largest = 0;
  for (const Record& record : records) largest = std::max(largest, size(record));
  return largest;
}

// The largest of a text field over a list of records.
template <auto field, class Record>
std::size_t longest(const std::vector<Record>& records) {
  return largest_of(records, [](const Record& record) { return json::written_size(record.*field); });
}

// The longest of a list field over a list of records.
template <auto field, class Record>
std::size_t longest_list(const std::vector<Record>& records) {
  return largest_of(records, [](const Record& record) { return (record.*field).size(); });
}

// The match results the game keeps, in fixtures.
template <class Size>
std::size_t largest_result(const GameState& game, Size size) {
  return largest_of(game.fixtures, [&](const Fixture& fixture) { return fixture.result ? size(*fixture.result) : 0; });
}

template <auto field>
std::size_t live_list(const GameState& game) {
  return game.live_match ? ((*game.live_match).*field).size() : 0;
}

std::size_t event_text(const GameState& game) {
  const std::size_t live = game.live_match ? longest<&MatchEvent::text>(game.live_match->events) : 0;
  return std::max(live, largest_result(game, [](const MatchResult& result) {
                    return longest<&MatchEvent::text>(result.events);
                  }));
}

std::size_t ledger_reason(const GameState& game) {
  return largest_of(game.clubs, [](const Club& club) { return longest<&LedgerEntry::reason>(club.finance.ledger); });
}

std::size_t formation(const GameState& game) {
  return largest_of(game.teams, [](const Team& team) { return json::written_size(team.tactics.formation); });
}

template <auto list>
std::size_t tactics_list(const GameState& game) {
  return largest_of(game.teams, [](const Team& team) { return (team.tactics.*list).size(); });
}

// Fixtures naming a team the user's club lists, as the view finds them.
std::size_t user_fixtures(const GameState& game) {
  const auto club = std::ranges::find(game.clubs, game.player_club, &Club::id);
  if (club == game.clubs.end()) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(game.fixtures, [&](const Fixture& fixture) {
    return contains_id(club->teams, fixture.home) || contains_id(club->teams, fixture.away);
  }));
}

constexpr std::string_view bytes = "bytes";
constexpr std::string_view entries = "entries";

constexpr auto bounds = std::to_array<LoadBound>({
    {"the game's version", bytes, short_text_limit, [](const GameState& g) { return json::written_size(g.version); }},
    {"the country's name", bytes, short_text_limit, [](const GameState& g) { return json::written_size(g.country.name); }},
    {"the country's adjective", bytes, short_text_limit, [](const GameState& g) { return json::written_size(g.country.adjective); }},
    {"a club's name", bytes, kept_name_limit, [](const GameState& g) { return longest<&Club::name>(g.clubs); }},
    {"a club's short name", bytes, short_text_limit, [](const GameState& g) { return longest<&Club::short_name>(g.clubs); }},
    {"a club's city", bytes, kept_name_limit, [](const GameState& g) { return longest<&Club::city>(g.clubs); }},
    {"a club's primary colour", bytes, colour_limit,
     [](const GameState& g) { return longest<&Club::primary_color>(g.clubs); }},
    {"a club's secondary colour", bytes, colour_limit,
     [](const GameState& g) { return longest<&Club::secondary_color>(g.clubs); }},
    {"a club's founding story", bytes, sentence_limit,
     [](const GameState& g) { return longest<&Club::founding_story>(g.clubs); }},
    {"a ledger entry's reason", bytes, named_text_limit, ledger_reason},
    {"a team's formation", bytes, kept_name_limit, formation},
    {"a player's first name", bytes, short_text_limit,
     [](const GameState& g) { return longest<&Player::first_name>(g.players); }},
    {"a player's last name", bytes, short_text_limit, [](const GameState& g) { return longest<&Player::last_name>(g.players); }},
    {"a staff member's first name", bytes, short_text_limit,
     [](const GameState& g) { return longest<&StaffMember::first_name>(g.staff); }},
    {"a staff member's last name", bytes, short_text_limit,
     [](const GameState& g) { return longest<&StaffMember::last_name>(g.staff); }},
    {"a competition's name", bytes, short_text_limit,
     [](const GameState& g) { return longest<&Competition::name>(g.competitions); }},
    {"a stadium's name", bytes, named_text_limit, [](const GameState& g) { return longest<&Stadium::name>(g.stadiums); }},
    {"a match event's text", bytes, sentence_limit, event_text},
    {"a scouting report's notes", bytes, sentence_limit,
     [](const GameState& g) { return longest<&ScoutReport::notes>(g.scout_reports); }},
    {"an inbox item's title", bytes, named_text_limit, [](const GameState& g) { return longest<&InboxItem::title>(g.inbox); }},
    {"an inbox item's text", bytes, sentence_limit, [](const GameState& g) { return longest<&InboxItem::body>(g.inbox); }},
    {"an inbox item's kind", bytes, short_text_limit, [](const GameState& g) { return longest<&InboxItem::kind>(g.inbox); }},
    {"an objective's title", bytes, named_text_limit,
     [](const GameState& g) { return longest<&Objective::title>(g.objectives); }},
    {"an objective's detail", bytes, sentence_limit,
     [](const GameState& g) { return longest<&Objective::detail>(g.objectives); }},

    {"a team's line-up", entries, tactics_limit, tactics_list<&Tactics::lineup>},
    {"a team's list of positions", entries, tactics_limit, tactics_list<&Tactics::positions>},
    {"a team's list of players", entries, squad_limit, [](const GameState& g) { return longest_list<&Team::players>(g.teams); }},
    {"a club's list of teams", entries, club_teams_limit, [](const GameState& g) { return longest_list<&Club::teams>(g.clubs); }},
    {"a club's list of staff", entries, club_staff_limit, [](const GameState& g) { return longest_list<&Club::staff>(g.clubs); }},
    {"a club's list of facilities", entries, club_facilities_limit,
     [](const GameState& g) { return longest_list<&Club::facilities>(g.clubs); }},
    {"a club's ledger", entries, ledger_limit,
     [](const GameState& g) { return largest_of(g.clubs, [](const Club& c) { return c.finance.ledger.size(); }); }},
    {"a player's secondary positions", entries, secondary_positions_limit,
     [](const GameState& g) { return longest_list<&Player::secondary_positions>(g.players); }},
    {"a competition's clubs", entries, competition_clubs_limit,
     [](const GameState& g) { return longest_list<&Competition::participants>(g.competitions); }},
    {"a league table", entries, competition_clubs_limit,
     [](const GameState& g) { return longest_list<&Standings::rows>(g.standings); }},
    {"the list of fixtures of the user's teams", entries, user_fixtures_limit, user_fixtures},
    {"a match's events", entries, match_events_limit,
     [](const GameState& g) { return largest_result(g, [](const MatchResult& r) { return r.events.size(); }); }},
    {"a match's ratings", entries, match_ratings_limit,
     [](const GameState& g) { return largest_result(g, [](const MatchResult& r) { return r.ratings.size(); }); }},
    {"the live match's home line-up", entries, live_lineup_limit, live_list<&LiveMatch::home_lineup>},
    {"the live match's away line-up", entries, live_lineup_limit, live_list<&LiveMatch::away_lineup>},
    {"the live match's players who took part", entries, live_lineup_limit, live_list<&LiveMatch::player_appeared>},
    {"the live match's events", entries, match_events_limit, live_list<&LiveMatch::events>},
    {"the live match's bookings", entries, live_lineup_limit, live_list<&LiveMatch::yellows>},
    {"the live match's sendings-off", entries, live_lineup_limit, live_list<&LiveMatch::sent_off>},

    {"the list of clubs", entries, clubs_limit, [](const GameState& g) { return g.clubs.size(); }},
    {"the list of teams", entries, teams_limit, [](const GameState& g) { return g.teams.size(); }},
    {"the list of players", entries, players_limit, [](const GameState& g) { return g.players.size(); }},
    {"the list of staff", entries, staff_limit, [](const GameState& g) { return g.staff.size(); }},
    {"the list of competitions", entries, competitions_limit, [](const GameState& g) { return g.competitions.size(); }},
    {"the list of fixtures", entries, fixtures_limit, [](const GameState& g) { return g.fixtures.size(); }},
    {"the list of contracts", entries, contracts_limit, [](const GameState& g) { return g.contracts.size(); }},
    {"the list of stadiums", entries, stadiums_limit, [](const GameState& g) { return g.stadiums.size(); }},
    {"the list of facilities", entries, facilities_limit, [](const GameState& g) { return g.facilities.size(); }},
    {"the list of scouting reports", entries, scout_reports_limit,
     [](const GameState& g) { return g.scout_reports.size(); }},
    {"the list of league tables", entries, standings_limit, [](const GameState& g) { return g.standings.size(); }},
    {"the inbox", entries, inbox_limit, [](const GameState& g) { return g.inbox.size(); }},
    {"the list of objectives", entries, objectives_limit, [](const GameState& g) { return g.objectives.size(); }},
    {"the scouting pool", entries, scouting_pool_limit, [](const GameState& g) { return g.scouting_pool.size(); }},
    {"the list of transfer offers", entries, transfer_offers_limit,
     [](const GameState& g) { return g.transfer_offers.size(); }},
    {"the draft pool", entries, draft_pool_limit, [](const GameState& g) { return g.draft_pool.size(); }},
});

}  // namespace

std::span<const LoadBound> load_bounds() { return bounds; }

std::expected<void, std::string> check_load_bounds(const GameState& game) {
  for (const LoadBound& bound : bounds) {
    if (bound.largest(game) > bound.limit) {
      return std::unexpected(
          fmt::format("This save cannot be loaded: {} holds more than {} {}.", bound.what, bound.limit, bound.unit));
    }
  }
  return {};
}

}  // namespace veldmark
