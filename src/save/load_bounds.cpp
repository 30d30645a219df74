#include "save/load_bounds.h"

#include <algorithm>
#include <array>
#include <string>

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

// The most play holds of a thing, and the most a loaded game may hold.
struct Limits {
  std::size_t play;
  std::size_t load;
};
constexpr Limits doubled(std::size_t play) { return {play, margin * play}; }

// The texts a player names are held to their characters in play, which
// write as at most `kept_text_bytes`; nothing the game does makes one longer.
constexpr Limits kept_name{kept_text_bytes, kept_text_bytes};
constexpr Limits person_name = doubled(person_name_bytes);
constexpr Limits made_name = doubled(made_name_bytes);
constexpr Limits colour = doubled(colour_bytes);
// Texts the game writes around one kept name: a stadium's is named for the
// city, an inbox item's title (the welcome) and an objective's may name the
// club. An objective's detail names no one today, and shares the bound.
constexpr Limits named_text = doubled(text_words_bytes + kept_text_bytes);
// A founding story names both the club and its city.
constexpr Limits founding_story = doubled(text_words_bytes + 2 * kept_text_bytes);
// A ledger entry's reason names a player ("Signed …", "Transfer in: …").
constexpr Limits ledger_reason_text = doubled(text_words_bytes + full_name_bytes);
// An inbox item's text names a club or two and a player, or the players
// whose contracts enter their last year, one for each contract.
constexpr Limits inbox_text =
    doubled(std::max(text_words_bytes + 2 * kept_text_bytes + full_name_bytes, contracts_notice_bytes));
// A match event's line names a player by position and number; the lines of
// kick-off, half-time and full-time name both clubs.
constexpr Limits match_line = doubled(match_line_bytes);
constexpr Limits club_line = doubled(match_line_bytes + 2 * kept_text_bytes);

constexpr LoadBound bounded(std::string_view what, std::string_view unit, Limits limits,
                            std::size_t (*largest)(const GameState& game)) {
  return {what, unit, limits.play, limits.load, largest};
}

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
    bounded("the text of all kept match events", bytes, doubled(kept_event_text_bytes), kept_event_text),
    bounded("the game's version", bytes, made_name, [](const GameState& g) { return json::written_size(g.version); }),
    bounded("the country's name", bytes, made_name, [](const GameState& g) { return json::written_size(g.country.name); }),
    bounded("the country's adjective", bytes, made_name,
     [](const GameState& g) { return json::written_size(g.country.adjective); }),
    bounded("a club's name", bytes, kept_name, [](const GameState& g) { return longest<&Club::name>(g.clubs); }),
    bounded("a club's short name", bytes, made_name, [](const GameState& g) { return longest<&Club::short_name>(g.clubs); }),
    bounded("a club's city", bytes, kept_name, [](const GameState& g) { return longest<&Club::city>(g.clubs); }),
    bounded("a club's primary colour", bytes, colour,
     [](const GameState& g) { return longest<&Club::primary_color>(g.clubs); }),
    bounded("a club's secondary colour", bytes, colour,
     [](const GameState& g) { return longest<&Club::secondary_color>(g.clubs); }),
    bounded("a club's founding story", bytes, founding_story,
     [](const GameState& g) { return longest<&Club::founding_story>(g.clubs); }),
    bounded("a ledger entry's reason", bytes, ledger_reason_text, ledger_reason),
    bounded("a team's formation", bytes, kept_name, formation),
    bounded("a player's first name", bytes, person_name,
     [](const GameState& g) { return longest<&Player::first_name>(g.players); }),
    bounded("a player's last name", bytes, person_name,
     [](const GameState& g) { return longest<&Player::last_name>(g.players); }),
    bounded("a staff member's first name", bytes, person_name,
     [](const GameState& g) { return longest<&StaffMember::first_name>(g.staff); }),
    bounded("a staff member's last name", bytes, person_name,
     [](const GameState& g) { return longest<&StaffMember::last_name>(g.staff); }),
    bounded("a competition's name", bytes, made_name,
     [](const GameState& g) { return longest<&Competition::name>(g.competitions); }),
    bounded("a stadium's name", bytes, named_text, [](const GameState& g) { return longest<&Stadium::name>(g.stadiums); }),
    bounded("a match event's text", bytes, match_line, event_text<false>),
    bounded("a match's line naming the clubs", bytes, club_line, event_text<true>),
    bounded("a scouting report's notes", bytes, doubled(text_words_bytes),
     [](const GameState& g) { return longest<&ScoutReport::notes>(g.scout_reports); }),
    bounded("an inbox item's title", bytes, named_text, [](const GameState& g) { return longest<&InboxItem::title>(g.inbox); }),
    bounded("an inbox item's text", bytes, inbox_text, [](const GameState& g) { return longest<&InboxItem::body>(g.inbox); }),
    bounded("an inbox item's kind", bytes, made_name, [](const GameState& g) { return longest<&InboxItem::kind>(g.inbox); }),
    bounded("an objective's title", bytes, named_text,
     [](const GameState& g) { return longest<&Objective::title>(g.objectives); }),
    bounded("an objective's detail", bytes, named_text,
     [](const GameState& g) { return longest<&Objective::detail>(g.objectives); }),

    bounded("a team's line-up", entries, doubled(tactics_list_limit), tactics_list<&Tactics::lineup>),
    bounded("a team's list of positions", entries, doubled(tactics_list_limit), tactics_list<&Tactics::positions>),
    bounded("a team's list of players", entries, doubled(team_players_limit),
     [](const GameState& g) { return longest_list<&Team::players>(g.teams); }),
    bounded("a club's list of teams", entries, doubled(user_teams_limit),
     [](const GameState& g) { return longest_list<&Club::teams>(g.clubs); }),
    bounded("a club's list of staff", entries, doubled(club_staff_limit),
     [](const GameState& g) { return longest_list<&Club::staff>(g.clubs); }),
    bounded("a club's list of facilities", entries, doubled(club_facilities_limit),
     [](const GameState& g) { return longest_list<&Club::facilities>(g.clubs); }),
    bounded("the list of all ledger entries", entries, doubled(ledger_limit), ledger_entries),
    bounded("a player's secondary positions", entries, doubled(secondary_positions_limit),
     [](const GameState& g) { return longest_list<&Player::secondary_positions>(g.players); }),
    bounded("a competition's clubs", entries, doubled(largest_league),
     [](const GameState& g) { return longest_list<&Competition::participants>(g.competitions); }),
    bounded("a league table", entries, doubled(largest_league),
     [](const GameState& g) { return longest_list<&Standings::rows>(g.standings); }),
    bounded("the list of fixtures of the user's teams", entries, doubled(user_fixtures_limit), user_fixtures),
    bounded("the list of all kept match events", entries, doubled(kept_events_limit), kept_events),
    bounded("a match's events", entries, doubled(match_events_limit),
     [](const GameState& g) { return largest_result(g, [](const MatchResult& r) { return r.events.size(); }); }),
    bounded("a match's lines naming the clubs", entries, doubled(match_club_lines_limit), club_lines),
    bounded("a match's ratings", entries, doubled(match_players_limit),
     [](const GameState& g) { return largest_result(g, [](const MatchResult& r) { return r.ratings.size(); }); }),
    bounded("the live match's home line-up", entries, doubled(side_players_limit), live_list<&LiveMatch::home_lineup>),
    bounded("the live match's away line-up", entries, doubled(side_players_limit), live_list<&LiveMatch::away_lineup>),
    bounded("the live match's players who took part", entries, doubled(match_players_limit),
     live_list<&LiveMatch::player_appeared>),
    bounded("the live match's events", entries, doubled(match_events_limit), live_list<&LiveMatch::events>),
    bounded("the live match's bookings", entries, doubled(match_players_limit), live_list<&LiveMatch::yellows>),
    bounded("the live match's sendings-off", entries, doubled(match_players_limit), live_list<&LiveMatch::sent_off>),

    bounded("the list of clubs", entries, doubled(clubs_limit), [](const GameState& g) { return g.clubs.size(); }),
    bounded("the list of teams", entries, doubled(teams_limit), [](const GameState& g) { return g.teams.size(); }),
    bounded("the list of players", entries, doubled(players_limit), [](const GameState& g) { return g.players.size(); }),
    bounded("the list of staff", entries, doubled(club_staff_limit), [](const GameState& g) { return g.staff.size(); }),
    bounded("the list of competitions", entries, doubled(competitions_limit),
     [](const GameState& g) { return g.competitions.size(); }),
    bounded("the list of fixtures", entries, doubled(fixtures_limit), [](const GameState& g) { return g.fixtures.size(); }),
    bounded("the list of contracts", entries, doubled(contracts_limit), [](const GameState& g) { return g.contracts.size(); }),
    bounded("the list of stadiums", entries, doubled(stadiums_limit), [](const GameState& g) { return g.stadiums.size(); }),
    bounded("the list of facilities", entries, doubled(club_facilities_limit),
     [](const GameState& g) { return g.facilities.size(); }),
    bounded("the list of scouting reports", entries, doubled(scout_reports_limit),
     [](const GameState& g) { return g.scout_reports.size(); }),
    bounded("the list of league tables", entries, doubled(competitions_limit),
     [](const GameState& g) { return g.standings.size(); }),
    bounded("the inbox", entries, doubled(inbox_capacity), [](const GameState& g) { return g.inbox.size(); }),
    bounded("the list of objectives", entries, doubled(objectives_limit), [](const GameState& g) { return g.objectives.size(); }),
    bounded("the scouting pool", entries, doubled(scouting_shortlist_limit),
     [](const GameState& g) { return g.scouting_pool.size(); }),
    bounded("the list of transfer offers", entries, doubled(transfer_offers_limit),
     [](const GameState& g) { return g.transfer_offers.size(); }),
    bounded("the draft pool", entries, doubled(draft_pool_limit), [](const GameState& g) { return g.draft_pool.size(); }),
});

// A count as the README writes one: its digits in groups of three from the
// right, with a comma between (7,389,516).
std::string with_thousands_separators(std::size_t count) {
  std::string digits = std::to_string(count);
  for (std::size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, 1, ',');
  return digits;
}

}  // namespace

std::span<const LoadBound> load_bounds() { return bounds; }

const LoadBound* first_bound_passed(const GameState& game) {
  const auto passed =
      std::ranges::find_if(bounds, [&](const LoadBound& bound) { return bound.largest(game) > bound.limit; });
  return passed == bounds.end() ? nullptr : &*passed;
}

std::string bound_passed_text(const LoadBound& bound) {
  return fmt::format("{} holds more than {} {}", bound.what, with_thousands_separators(bound.limit), bound.unit);
}

std::string load_bound_refusal(const LoadBound& bound) {
  return fmt::format("This save cannot be loaded: {}.", bound_passed_text(bound));
}

}  // namespace veldmark
