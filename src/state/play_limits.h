#pragma once

// The most of each thing the game can hold in play. The rules that grow a
// list or a text hold it here: a signing into a full team is refused, a
// ledger or the offers drop their oldest entries, a kept text is refused
// past its length. The load bounds of a save follow from these, so that
// every game the commands make saves as a file that loads.
//
// Each number names the rule that grows the thing and stands far above what
// a player reaches; the structural ones are what the new game and the
// Founder Draft make in the largest country.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace veldmark {

// ---- Texts

// The texts a player names and the game keeps (a club's name, its city, a
// team's formation), in characters, a malformed byte as one of its own. The
// longest place names, Bangkok's ceremonial name among them, fit well within.
inline constexpr std::size_t kept_text_limit = 200;
// The most bytes one character is written as: a control character's escape.
inline constexpr std::size_t widest_written_character = 6;
// A kept text as written in a save and in every reply.
inline constexpr std::size_t kept_text_bytes = widest_written_character * kept_text_limit;
// A person's first or last name as the name pools make it, in bytes as
// written; the longest in the pools is 12 ("van der Berg").
inline constexpr std::size_t person_name_bytes = 24;
// A person's full name as a text names them: first name, a space, last name.
inline constexpr std::size_t full_name_bytes = 2 * person_name_bytes + 1;
// The other names the game makes (a competition's, the country's and its
// adjective, a club's short name, an inbox item's kind, the game's version);
// the longest is a competition's, about 30.
inline constexpr std::size_t made_name_bytes = 64;
// The fixed words a text the game writes holds around the names it fills in;
// the longest, a club's founding story, holds under 200.
inline constexpr std::size_t text_words_bytes = 400;
// A colour, "#rrggbb".
inline constexpr std::size_t colour_bytes = 7;
// A match event's line: its minute, at most "90' ", then the longest
// commentary (62 bytes) with its "{n}" giving way to a player's label: his
// position's two letters, " #" and his id, which in a game loaded from a
// file may run to all 20 digits.
inline constexpr std::size_t longest_commentary_bytes = 62;
inline constexpr std::size_t player_label_bytes =
    std::string_view("CF #").size() + std::numeric_limits<std::uint64_t>::digits10 + 1;
inline constexpr std::size_t match_line_bytes = std::string_view("90' ").size() + longest_commentary_bytes -
                                                std::string_view("{n}").size() + player_label_bytes;

// ---- The world the new game and the Founder Draft make

// The largest league (Iberia's); the draft adds its other clubs as rivals.
inline constexpr std::size_t largest_league = 20;
// The youth rivals of the Youth Gateway, each with an U16 and an U14 side.
inline constexpr std::size_t youth_rival_clubs = 12;
// The user's club, its youth rivals and its senior rivals.
inline constexpr std::size_t clubs_limit = 1 + youth_rival_clubs + (largest_league - 1);
// The user's three sides, the rivals' two youth sides each, and one senior
// side for each senior rival.
inline constexpr std::size_t user_teams_limit = 3;
inline constexpr std::size_t teams_limit = user_teams_limit + 2 * youth_rival_clubs + (largest_league - 1);
// The U16 gateway, the U14 league and the primary division.
inline constexpr std::size_t competitions_limit = 3;
// The two youth leagues play a single round robin of the user's side and its
// rivals; the primary division a double one.
inline constexpr std::size_t youth_league_clubs = 1 + youth_rival_clubs;
inline constexpr std::size_t fixtures_limit =
    youth_league_clubs * (youth_league_clubs - 1) + largest_league * (largest_league - 1);
// The user's U16 and U14 sides meet each rival once, the senior side each
// rival twice.
inline constexpr std::size_t user_fixtures_limit = 2 * (youth_league_clubs - 1) + 2 * (largest_league - 1);
// The user's club's staff, facilities (one of each kind) and stadium.
inline constexpr std::size_t club_staff_limit = 4;
inline constexpr std::size_t club_facilities_limit = 6;
inline constexpr std::size_t stadiums_limit = 1;
// The season's objectives of a new game.
inline constexpr std::size_t objectives_limit = 3;
// The draft's candidates and the U16 graduates beside them.
inline constexpr std::size_t draft_pool_limit = 36 + 3;
// A player's secondary positions: there are eight positions.
inline constexpr std::size_t secondary_positions_limit = 8;

// ---- What the commands and the seasons grow

// The players the summer intake leaves in the academy: above them it lets
// the oldest go who hold no contract with the club.
inline constexpr std::size_t intake_squad_size = 28;
// The players a team lists. The draft makes 28 and the intake keeps the
// academy at `intake_squad_size` but for its players under contract;
// signings, purchases and sales to a rival add one at a time, and a team at
// the limit takes no one more.
inline constexpr std::size_t team_players_limit = 64;
// Signings and purchases join only the senior squad and the academy, and
// each player the user's club holds has one contract.
inline constexpr std::size_t contracts_limit = 2 * team_players_limit;
// The longest message: the contracts notice, which names each contract of
// the club in its final year, with ", " between.
inline constexpr std::size_t contracts_notice_bytes = text_words_bytes + contracts_limit * (full_name_bytes + 2);
// A search adds five prospects; the shortlist keeps the newest, and older
// ones leave the game.
inline constexpr std::size_t scouting_shortlist_limit = 24;
// Every player is listed by a team, the scouting shortlist or the draft pool.
inline constexpr std::size_t players_limit = teams_limit * team_players_limit + scouting_shortlist_limit + draft_pool_limit;
// A line-up and its list of positions as a player sets them: a side fields
// eleven.
inline constexpr std::size_t tactics_list_limit = 64;
// A club's ledger keeps its newest entries: ordinary play books about 45 a
// season, and the finance view shows the newest 50. Only the user's club
// books anything.
inline constexpr std::size_t ledger_limit = 1'000;
// The offers kept, oldest first: the rivals make at most three a season,
// and each stands until it is answered or its player leaves; past the limit
// the oldest gives way.
inline constexpr std::size_t transfer_offers_limit = 64;
// The inbox keeps its newest items; the view shows the newest 50.
inline constexpr std::size_t inbox_capacity = 200;
// No rule makes a scouting report: saves carry the list as they found it,
// a report for each shortlisted player at most, its notes a sentence.
inline constexpr std::size_t scout_reports_limit = scouting_shortlist_limit;

// ---- One match

// A side's match day squad: eleven starters and five substitutes.
inline constexpr std::size_t side_players_limit = 16;
// The players of both sides who can take part, each rated once.
inline constexpr std::size_t match_players_limit = 2 * side_players_limit;
// The commentary lines that name both clubs: kick-off, half-time, full-time.
inline constexpr std::size_t match_club_lines_limit = 3;
// A match played at once gives each side at most 26 shots, three bookings
// and an injury, beside the lines naming the clubs.
inline constexpr std::size_t simulated_match_events = 2 * (26 + 3 + 1) + match_club_lines_limit;
// A live match keeps its events up to twice that. Played a minute at a time
// it makes about as many as at once, but each minute may give a side one
// shot, three bookings and an injury more, so past the limit its latest
// lines go unrecorded while they still count.
inline constexpr std::size_t match_events_limit = 2 * simulated_match_events;
// The events the kept results hold in all: a season's fixtures, the user's
// played live.
inline constexpr std::size_t kept_events_limit =
    fixtures_limit * simulated_match_events + user_fixtures_limit * (match_events_limit - simulated_match_events);
// Their texts in all, in bytes: a match event's line each, but the lines
// naming the clubs, which name the user's club in the user's matches
// and two of the names the game makes in the others.
inline constexpr std::size_t kept_event_text_bytes =
    kept_events_limit * match_line_bytes +
    match_club_lines_limit * (user_fixtures_limit * (kept_text_bytes + made_name_bytes) +
                              (fixtures_limit - user_fixtures_limit) * 2 * made_name_bytes);

}  // namespace veldmark
