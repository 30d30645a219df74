#include "save/load_bounds.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "json/writer.h"
#include "state/play_limits.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// A load bound is twice what play holds of a thing: a save from any game
// the commands make loads, and a file brings in little more than play could.
// A text is measured in the bytes the game writes for it, in a save and in
// every reply: six for a control character (its escape), two for a quote or
// a backslash, and its UTF-8 bytes for any other character. So a bound says
// what the text costs wherever it goes, whatever characters it holds.
constexpr std::size_t margin = 2;
constexpr std::size_t twice(std::size_t play_limit) { return margin * play_limit; }

// A person's name as a text fills it in: first name, a space, last name.
constexpr std::size_t full_name(std::size_t part) { return 2 * part + 1; }

// The texts a player names are held to their characters in play, which
// write as at most `kept_text_bytes`; nothing the game does makes one longer.
constexpr std::size_t kept_name_limit = kept_text_bytes;
constexpr std::size_t person_name_limit = twice(person_name_bytes);
constexpr std::size_t made_name_limit = twice(made_name_bytes);
constexpr std::size_t colour_limit = twice(colour_bytes);
// Texts the game writes around one kept name: a stadium's is named for the
// city, an inbox item's title (the welcome) and an objective's may name the
// club.
constexpr std::size_t named_text_limit = twice(text_words_bytes + kept_text_bytes);
// A founding story names both the club and its city.
constexpr std::size_t founding_story_limit = twice(text_words_bytes + 2 * kept_text_bytes);
// A ledger entry's reason names a player ("Signed …", "Transfer in: …").
constexpr std::size_t ledger_reason_limit = twice(text_words_bytes + full_name(person_name_bytes));
// An inbox item's text names a club or two and a player, or lists the
// players whose contracts enter their last year, one for each contract.
// A loaded game may hold twice the contracts, each named at twice the
// length, and lists them all at its next season's end.
constexpr std::size_t listed_names(std::size_t names, std::size_t name_part) {
  return text_words_bytes + names * (full_name(name_part) + 2);
}
constexpr std::size_t inbox_text_play =
    std::max(text_words_bytes + 2 * kept_text_bytes + full_name(person_name_bytes),
             listed_names(contracts_limit, person_name_bytes));
constexpr std::size_t inbox_text_limit =
    std::max(twice(inbox_text_play), listed_names(twice(contracts_limit), person_name_limit));
// A match event's line names a player by position and number; the lines of
// kick-off, half-time and full-time name both clubs.
constexpr std::size_t match_line_limit = twice(match_line_bytes);
constexpr std::size_t club_line_limit = twice(match_line_bytes + 2 * kept_text_bytes);
// An objective's detail names no one today; it shares the bound of a text
// around one kept name.
constexpr std::size_t objective_detail_limit = named_text_limit;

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

// The longest text of a match's events of one kind or of every other kind,
// over the live match and every kept result.
template <bool club_lines>
std::size_t event_text(const GameState& game) {
  const auto longest_line = [](const std::vector<MatchEvent>& events) {
    return largest_of(events, [](const MatchEvent& event) {
      return (event.kind == MatchEventKind::Commentary) == club_lines ? json::written_size(event.text) : 0;
    });
  };
  const std::size_t live = game.live_match ? longest_line(game.live_match->events) : 0;
  return std::max(live, largest_result(game, [&](const MatchResult& result) { return longest_line(result.events); }));
}

// The most lines naming both clubs that one match holds.
std::size_t club_lines(const GameState& game) {
  const auto count = [](const std::vector<MatchEvent>& events) {
    return static_cast<std::size_t>(std::ranges::count(events, MatchEventKind::Commentary, &MatchEvent::kind));
  };
  const std::size_t live = game.live_match ? count(game.live_match->events) : 0;
  return std::max(live, largest_result(game, [&](const MatchResult& result) { return count(result.events); }));
}

// Every entry of every club's ledger.
std::size_t ledger_entries(const GameState& game) {
  std::size_t entries = 0;
  for (const Club& club : game.clubs) entries += club.finance.ledger.size();
  return entries;
}

// Every event of every kept result.
std::size_t kept_events(const GameState& game) {
  std::size_t events = 0;
  for (const Fixture& fixture : game.fixtures) events += fixture.result ? fixture.result->events.size() : 0;
  return events;
}

// The bytes of every event text of every kept result.
std::size_t kept_event_text(const GameState& game) {
  std::size_t bytes = 0;
  for (const Fixture& fixture : game.fixtures) {
    if (!fixture.result) continue;
    for (const MatchEvent& event : fixture.result->events) bytes += json::written_size(event.text);
  }
  return bytes;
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
    // Checked first, and grown last: a bound on texts spread over many lists.
    {"the text of all kept match events", bytes, twice(kept_event_text_bytes), kept_event_text},
    {"the game's version", bytes, made_name_limit, [](const GameState& g) { return json::written_size(g.version); }},
    {"the country's name", bytes, made_name_limit, [](const GameState& g) { return json::written_size(g.country.name); }},
    {"the country's adjective", bytes, made_name_limit,
     [](const GameState& g) { return json::written_size(g.country.adjective); }},
    {"a club's name", bytes, kept_name_limit, [](const GameState& g) { return longest<&Club::name>(g.clubs); }},
    {"a club's short name", bytes, made_name_limit, [](const GameState& g) { return longest<&Club::short_name>(g.clubs); }},
    {"a club's city", bytes, kept_name_limit, [](const GameState& g) { return longest<&Club::city>(g.clubs); }},
    {"a club's primary colour", bytes, colour_limit,
     [](const GameState& g) { return longest<&Club::primary_color>(g.clubs); }},
    {"a club's secondary colour", bytes, colour_limit,
     [](const GameState& g) { return longest<&Club::secondary_color>(g.clubs); }},
    {"a club's founding story", bytes, founding_story_limit,
     [](const GameState& g) { return longest<&Club::founding_story>(g.clubs); }},
    {"a ledger entry's reason", bytes, ledger_reason_limit, ledger_reason},
    {"a team's formation", bytes, kept_name_limit, formation},
    {"a player's first name", bytes, person_name_limit,
     [](const GameState& g) { return longest<&Player::first_name>(g.players); }},
    {"a player's last name", bytes, person_name_limit,
     [](const GameState& g) { return longest<&Player::last_name>(g.players); }},
    {"a staff member's first name", bytes, person_name_limit,
     [](const GameState& g) { return longest<&StaffMember::first_name>(g.staff); }},
    {"a staff member's last name", bytes, person_name_limit,
     [](const GameState& g) { return longest<&StaffMember::last_name>(g.staff); }},
    {"a competition's name", bytes, made_name_limit,
     [](const GameState& g) { return longest<&Competition::name>(g.competitions); }},
    {"a stadium's name", bytes, named_text_limit, [](const GameState& g) { return longest<&Stadium::name>(g.stadiums); }},
    {"a match event's text", bytes, match_line_limit, event_text<false>},
    {"a match's line naming the clubs", bytes, club_line_limit, event_text<true>},
    {"a scouting report's notes", bytes, twice(text_words_bytes),
     [](const GameState& g) { return longest<&ScoutReport::notes>(g.scout_reports); }},
    {"an inbox item's title", bytes, named_text_limit, [](const GameState& g) { return longest<&InboxItem::title>(g.inbox); }},
    {"an inbox item's text", bytes, inbox_text_limit, [](const GameState& g) { return longest<&InboxItem::body>(g.inbox); }},
    {"an inbox item's kind", bytes, made_name_limit, [](const GameState& g) { return longest<&InboxItem::kind>(g.inbox); }},
    {"an objective's title", bytes, named_text_limit,
     [](const GameState& g) { return longest<&Objective::title>(g.objectives); }},
    {"an objective's detail", bytes, objective_detail_limit,
     [](const GameState& g) { return longest<&Objective::detail>(g.objectives); }},

    {"a team's line-up", entries, twice(tactics_list_limit), tactics_list<&Tactics::lineup>},
    {"a team's list of positions", entries, twice(tactics_list_limit), tactics_list<&Tactics::positions>},
    {"a team's list of players", entries, twice(team_players_limit),
     [](const GameState& g) { return longest_list<&Team::players>(g.teams); }},
    {"a club's list of teams", entries, twice(user_teams_limit),
     [](const GameState& g) { return longest_list<&Club::teams>(g.clubs); }},
    {"a club's list of staff", entries, twice(club_staff_limit),
     [](const GameState& g) { return longest_list<&Club::staff>(g.clubs); }},
    {"a club's list of facilities", entries, twice(club_facilities_limit),
     [](const GameState& g) { return longest_list<&Club::facilities>(g.clubs); }},
    {"the list of all ledger entries", entries, twice(ledger_limit), ledger_entries},
    {"a player's secondary positions", entries, twice(secondary_positions_limit),
     [](const GameState& g) { return longest_list<&Player::secondary_positions>(g.players); }},
    {"a competition's clubs", entries, twice(largest_league),
     [](const GameState& g) { return longest_list<&Competition::participants>(g.competitions); }},
    {"a league table", entries, twice(largest_league),
     [](const GameState& g) { return longest_list<&Standings::rows>(g.standings); }},
    {"the list of fixtures of the user's teams", entries, twice(user_fixtures_limit), user_fixtures},
    {"the list of all kept match events", entries, twice(kept_events_limit), kept_events},
    {"a match's events", entries, twice(match_events_limit),
     [](const GameState& g) { return largest_result(g, [](const MatchResult& r) { return r.events.size(); }); }},
    {"a match's lines naming the clubs", entries, twice(match_club_lines_limit), club_lines},
    {"a match's ratings", entries, twice(match_players_limit),
     [](const GameState& g) { return largest_result(g, [](const MatchResult& r) { return r.ratings.size(); }); }},
    {"the live match's home line-up", entries, twice(side_players_limit), live_list<&LiveMatch::home_lineup>},
    {"the live match's away line-up", entries, twice(side_players_limit), live_list<&LiveMatch::away_lineup>},
    {"the live match's players who took part", entries, twice(match_players_limit),
     live_list<&LiveMatch::player_appeared>},
    {"the live match's events", entries, twice(match_events_limit), live_list<&LiveMatch::events>},
    {"the live match's bookings", entries, twice(match_players_limit), live_list<&LiveMatch::yellows>},
    {"the live match's sendings-off", entries, twice(match_players_limit), live_list<&LiveMatch::sent_off>},

    {"the list of clubs", entries, twice(clubs_limit), [](const GameState& g) { return g.clubs.size(); }},
    {"the list of teams", entries, twice(teams_limit), [](const GameState& g) { return g.teams.size(); }},
    {"the list of players", entries, twice(players_limit), [](const GameState& g) { return g.players.size(); }},
    {"the list of staff", entries, twice(club_staff_limit), [](const GameState& g) { return g.staff.size(); }},
    {"the list of competitions", entries, twice(competitions_limit),
     [](const GameState& g) { return g.competitions.size(); }},
    {"the list of fixtures", entries, twice(fixtures_limit), [](const GameState& g) { return g.fixtures.size(); }},
    {"the list of contracts", entries, twice(contracts_limit), [](const GameState& g) { return g.contracts.size(); }},
    {"the list of stadiums", entries, twice(stadiums_limit), [](const GameState& g) { return g.stadiums.size(); }},
    {"the list of facilities", entries, twice(club_facilities_limit),
     [](const GameState& g) { return g.facilities.size(); }},
    {"the list of scouting reports", entries, twice(scout_reports_limit),
     [](const GameState& g) { return g.scout_reports.size(); }},
    {"the list of league tables", entries, twice(competitions_limit),
     [](const GameState& g) { return g.standings.size(); }},
    {"the inbox", entries, twice(inbox_capacity), [](const GameState& g) { return g.inbox.size(); }},
    {"the list of objectives", entries, twice(objectives_limit), [](const GameState& g) { return g.objectives.size(); }},
    {"the scouting pool", entries, twice(scouting_shortlist_limit),
     [](const GameState& g) { return g.scouting_pool.size(); }},
    {"the list of transfer offers", entries, twice(transfer_offers_limit),
     [](const GameState& g) { return g.transfer_offers.size(); }},
    {"the draft pool", entries, twice(draft_pool_limit), [](const GameState& g) { return g.draft_pool.size(); }},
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
