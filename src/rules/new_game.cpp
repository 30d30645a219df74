/*
 * Builds a complete starting game state from the player's options in one pass. Two random streams
 * spring from the world seed, one for the country and one for the setup, and the setup stream is
 * drawn in a fixed order: city, colour, founder background, own squads, staff, rivals. Because
 * those steps share one stream, adding, dropping or moving a draw changes what comes after it. The
 * player's club must be in the state before its teams, facilities and staff, and the rivals before
 * the fixtures and tables that use their team ids.
 */
#include "rules/new_game.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "rules/difficulty_settings.h"
#include "rules/kept_text.h"
#include "rules/schedule.h"
#include "rules/squad_plan.h"
#include "rules/starting_countries.h"
#include "rules/world_generation.h"
#include "sim/seeds.h"
#include "state/default_tactics.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"
#include "worldgen/staff_generation.h"
#include "worldgen/unicode_text.h"

namespace veldmark {
namespace {

constexpr std::string_view game_version = "0.1.11";

// These ids are given out by hand, and the counter in generate_new_game starts at first_free_id.
// Another fixed id needs that value raised, or two records would share one.
constexpr std::uint64_t country_id = 1;
constexpr std::uint64_t player_club_id = 2;
constexpr std::uint64_t stadium_id = 3;
constexpr std::uint64_t first_free_id = 4;

// A drawn index picks the entry, so a change to the order or the length gives the same seed other
// colours.
constexpr std::array<std::string_view, 10> club_colours{"#2ecc71", "#3498db", "#e74c3c", "#9b59b6", "#e67e22",
    "#1abc9c", "#f1c40f", "#c0392b", "#16a085", "#2980b9"};
constexpr std::string_view default_secondary_colour = "#f5f5f5";
constexpr std::string_view rival_secondary_colour = "#ffffff";

// Display names in FounderBackground order.
constexpr std::array<std::string_view, 8> founder_background_names{"Former Youth Coach", "Local Entrepreneur",
    "Ex-Player", "Community Organizer", "Football Parent", "Analytics-Minded Founder", "Wealthy Dreamer",
    "Fan-Led Founder"};

// Facilities take their ids in this order, and level 0 still makes a record.
constexpr std::array<std::pair<FacilityKind, std::uint8_t>, 6> starting_facilities{{
    {FacilityKind::TrainingPitches, 2},
    {FacilityKind::YouthAcademy, 2},
    {FacilityKind::MedicalCentre, 1},
    {FacilityKind::GymStrength, 1},
    {FacilityKind::AnalyticsDept, 0},
    {FacilityKind::ScoutingOffice, 1},
}};

// Role and the mean the ability is drawn around.
constexpr std::array<std::pair<StaffRole, std::uint8_t>, 4> starting_staff{{
    {StaffRole::YouthDevelopmentDirector, 55},
    {StaffRole::U16Coach, 52},
    {StaffRole::FitnessMedical, 48},
    {StaffRole::Scout, 46},
}};
// Both tables must match the club's limits exactly; a row added or removed without changing the
// limit stops the build.
static_assert(starting_staff.size() == club_staff_limit && starting_facilities.size() == club_facilities_limit);

// Must be at least 2, since rival_quality_offset divides by one less than this.
constexpr std::size_t rival_club_count = youth_rival_clubs;
constexpr std::int64_t founding_grant = 60000;

// Ids run out only after 2^64 records; a new game takes fewer than a
// thousand, so its steps cannot fail.
template <class T>
T certain(std::expected<T, std::string> result) {
  // If the result does hold an error, value() throws std::bad_expected_access, so the setup cannot
  // go on with a made-up id.
  return std::move(result).value();
}

// For steps that yield nothing: without the call to value() an error would pass unnoticed.
void certain(std::expected<void, std::string> result) { result.value(); }

// A country matched by name or adjective; Nederland when nothing matches.
CountryTemplate country_template(std::string_view wanted) {
  const std::vector<CountryTemplate> templates = starting_countries();
  for (const CountryTemplate& candidate : templates) {
    if (equals_ignoring_ascii_case(candidate.name, wanted) || equals_ignoring_ascii_case(candidate.adjective, wanted)) {
      return candidate;
    }
  }
  // The fallback relies on the order of the list and on its not being empty.
  return templates.front();
}

// The colour the player chose, when it is well-formed.
std::optional<std::string> chosen_colour(const std::optional<std::string>& option) {
  if (option && is_hex_colour(*option)) return option;
  return std::nullopt;
}

// The position of the matching name becomes the enum value, so "ex-player" gives entry 2. Only an
// absent or unknown background takes a draw, which means that naming one shifts the stream for the
// squads, staff and rivals that follow.
FounderBackground founder_background(const std::optional<std::string>& option, GameRng& rng) {
  if (option) {
    const std::string wanted = to_lower(*option);
    for (std::size_t i = 0; i < founder_background_names.size(); ++i) {
      if (wanted == to_lower(founder_background_names[i])) return static_cast<FounderBackground>(i);
    }
  }
  return static_cast<FounderBackground>(rng.below(founder_background_names.size()));
}

// The initials of the words, or for a single word its first three
// characters; always whole characters, never half of one. The initials are
// measured in bytes, so a lone initial beyond ASCII (two bytes or more)
// already stands as the short name.
// The initials come from the trimmed name; a one-word name is cut from the
// name as the player typed it.
std::string short_club_name(std::string_view name, std::string_view as_given) {
  std::string initials;
  for (const std::string_view word : split_white_space(name)) {
    append_upper(initials, first_character(word));
  }
  // "Old Mill Town Boys" has the initials OMTB and becomes "OMT"; "Rovers" has only "R", a single
  // byte, and becomes "ROV".
  if (initials.size() >= 2) return std::string(first_characters(initials, 3));
  return to_upper(first_characters(as_given, 3));
}

// The reverse of the lookup in founder_background; both rest on the table keeping the enum's
// order.
std::string_view background_name(FounderBackground background) {
  return founder_background_names[static_cast<std::size_t>(background)];
}

// The opening balance and the first ledger entry are the same amount, so the account adds up from
// day 0. The stadium id points to a record that generate_new_game adds afterwards, and the empty
// lists fill up as teams, facilities and staff are made.
Club founded_club(const NewGameOptions& options, const Country& country, std::string city, std::string primary,
                  std::string secondary, FounderBackground background) {
  const std::string_view name = trim_white_space(options.club_name);
  // The story is written first because the city text is moved into the club below.
  std::string story = fmt::format(
      "{} was founded in {} out of a single {} dream. As a {}, the founder gathered the neighbourhood's most "
      "promising youngsters and set out to build a real club from the roots up.",
      options.club_name, city, country.adjective, to_lower(background_name(background)));
  return Club{.id = player_club_id,
      .name = std::string(name),
      .short_name = short_club_name(name, options.club_name),
      .country = country_id,
      .city = std::move(city),
      .primary_color = std::move(primary),
      .secondary_color = std::move(secondary),
      .identity = ClubIdentity::FounderProject,
      .reputation = 15,
      .is_player_club = true,
      .teams = {},
      .stadium = stadium_id,
      .finance = {.balance = founding_grant,
          .weekly_wages = 0,
          .transfer_budget = 0,
          .ledger = {{.day = 0, .amount = founding_grant, .reason = "Founding grant"}}},
      .staff = {},
      .facilities = {},
      .founding_story = std::move(story)};
}

// Works only once generate_new_game has added the player's club. It is looked up afresh at each
// use rather than kept, so it holds even if game.clubs has moved its records.
Club& player_club(GameState& game) { return *find_club(game, player_club_id); }

void add_facilities(GameState& game) {
  for (const auto& [kind, level] : starting_facilities) {
    const std::uint64_t id = certain(allocate_id(game));
    game.facilities.push_back({.id = id, .kind = kind, .level = level});
    player_club(game).facilities.push_back(id);
  }
}

void add_staff(GameState& game, GameRng& rng) {
  for (const auto& [role, mean] : starting_staff) {
    StaffMember member =
        certain(generate_staff_member(game, rng, country_id, role, mean, game.country.adjective));
    // The link is set in both directions: the member names the club and the club lists the member.
    // The id is read before the record is moved away.
    member.club = player_club_id;
    player_club(game).staff.push_back(member.id);
    game.staff.push_back(std::move(member));
  }
}

// Three lists kept in step: the same index in each belongs to the same club, with the player's
// club at 0 and the rivals after it in the order they were made.
struct Participants {
  std::vector<std::uint64_t> u16_teams;
  std::vector<std::uint64_t> u14_teams;
  std::vector<std::uint64_t> clubs;
};

void add_rival_clubs(GameState& game, GameRng& rng, Participants& participants) {
  const std::string adjective = game.country.adjective;
  const CountryProfile profile = game.country.profile;
  for (std::size_t i = 0; i < rival_club_count; ++i) {
    const std::string place = place_name(rng, adjective);
    auto [name, short_name] = club_name(rng, place);
    const std::uint64_t id = certain(allocate_id(game));
    const std::string_view primary = club_colours[rng.below(club_colours.size())];
    // The club goes in before its squads are made, because generate_youth_team looks up the owner
    // there to add each team to its list.
    game.clubs.push_back(Club{.id = id,
        .name = std::move(name),
        .short_name = std::move(short_name),
        .country = country_id,
        .city = place,
        .primary_color = std::string(primary),
        .secondary_color = std::string(rival_secondary_colour),
        .identity = ClubIdentity::YouthFirst,
        .reputation = static_cast<std::uint8_t>(20 + i),
        .is_player_club = false,
        .teams = {},
        .stadium = std::nullopt,
        .finance = {},
        .staff = {},
        .facilities = {},
        .founding_story = {}});
    // One offset lifts both squads: the first rival gets 42 and 38, the last 42 + 20 = 62 and 38 +
    // 20 = 58.
    const std::uint8_t offset = rival_quality_offset(i);
    const std::uint64_t u16 =
        certain(generate_youth_team(game, id, TeamLevel::U16, profile, adjective, 42 + offset, rng));
    const std::uint64_t u14 =
        certain(generate_youth_team(game, id, TeamLevel::U14, profile, adjective, 38 + offset, rng));
    participants.u16_teams.push_back(u16);
    participants.u14_teams.push_back(u14);
    participants.clubs.push_back(id);
  }
}

// One row for each team in the order given, with the other values of the row left at their
// defaults.
Standings empty_table(std::uint64_t competition, const std::vector<std::uint64_t>& teams) {
  Standings table{.competition = competition, .rows = {}};
  for (const std::uint64_t team : teams) table.rows.push_back({.team = team});
  return table;
}

}  // namespace

std::uint8_t rival_quality_offset(std::size_t index) {
  // Multiplying before dividing is what spreads the steps: index 5 gives 100 / 11 = 9, while
  // dividing first would give 0 for every index but the last. An index past the end counts as the
  // last rival.
  return static_cast<std::uint8_t>(20 * std::min(index, rival_club_count - 1) / (rival_club_count - 1));
}

bool is_hex_colour(std::string_view text) {
  // The length is checked first, so an empty text never has its first character read.
  if (text.size() != 7 || text[0] != '#') return false;
  for (const char c : text.substr(1)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// A 64-bit FNV-1a hash with one more XOR at the end. Changing a constant would give every game
// started without a seed another world.
std::uint64_t club_name_seed(std::string_view club_name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : club_name) {
    // Without the cast, bytes beyond ASCII would be sign-extended where char is signed, and the
    // same name would give different worlds on different platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 0x1000000001b3ULL;
  }
  return h ^ 0x5deece661234abcdULL;
}

// Players and team are appended only when the squad and the team id are both in hand, so a failure
// leaves no half-made team behind, though the random draws already made stay spent.
std::expected<std::uint64_t, std::string> generate_youth_team(GameState& game, std::uint64_t club, TeamLevel level,
                                                              const CountryProfile& profile, std::string_view key,
                                                              std::uint8_t quality, GameRng& rng) {
  const bool u14 = level == TeamLevel::U14;
  auto squad = generate_squad(game, rng, game.country.id, profile, youth_squad_counts, u14 ? 13 : 15, u14 ? 14 : 16,
                              quality, true);
  if (!squad) return std::unexpected(squad.error());
  // Names in the country's style are drawn only once the whole squad stands.
  for (Player& player : *squad) {
    auto [first_name, last_name] = person_name(rng, key);
    player.first_name = std::move(first_name);
    player.last_name = std::move(last_name);
    player.club = club;
  }
  const auto team_id = allocate_id(game);
  if (!team_id) return std::unexpected(team_id.error());

  Team team{.id = *team_id, .club = club, .level = level, .players = {}, .tactics = default_tactics()};
  team.players.reserve(squad->size());
  for (Player& player : *squad) {
    player.team = *team_id;
    // The id is noted before the record is moved into the game.
    team.players.push_back(player.id);
    game.players.push_back(std::move(player));
  }
  game.teams.push_back(std::move(team));
  if (Club* owner = find_club(game, club)) owner->teams.push_back(*team_id);
  return *team_id;
}

std::expected<void, std::string> schedule_competition(GameState& game, std::uint64_t competition,
                                                      std::span<const std::uint64_t> teams) {
  // The pairings hold indexes into the teams, so their order decides who meets whom in which
  // round. Fixtures are appended as they are made, and an error partway leaves the earlier ones in
  // the game.
  for (const Pairing& pairing : round_robin(teams.size())) {
    const auto id = allocate_id(game);
    if (!id) return std::unexpected(id.error());
    // Round 0 falls on day 7. Thirteen teams need 13 rounds, so the last is round 12 on day 91;
    // each team rests once, which makes 78 fixtures.
    game.fixtures.push_back({.id = *id,
        .competition = competition,
        .round = pairing.round,
        .day = 7 * pairing.round + 7,
        .home = teams[pairing.first],
        .away = teams[pairing.second],
        .result = std::nullopt});
  }
  return {};
}

GameState generate_new_game(const NewGameOptions& options) {
  // With a seed given, the club name changes only texts and no draws; without one, another name
  // means another world.
  const std::uint64_t world_seed = options.seed.value_or(club_name_seed(options.club_name));
  const CountryTemplate chosen = country_template(options.country);
  // The country has a stream of its own, so its draws do not shift the setup stream. The topic
  // uses the template's name, so asking by name or by adjective gives the same country.
  const std::uint64_t country_seed = topic_seed(world_seed, "country:" + chosen.name).next();
  const Country country = country_from_template(chosen, country_id, country_seed, SimTier::Full);

  GameRng rng = topic_seed(world_seed, "setup");
  // A city given by the player takes no draw, which shifts the stream for the steps after it.
  std::string city = options.city && has_visible_character(*options.city) ? *options.city
                                                                           : place_name(rng, country.adjective);
  // Only a missing primary colour takes a draw; the secondary has a fixed default.
  std::optional<std::string> primary = chosen_colour(options.primary_color);
  if (!primary) primary = std::string(club_colours[rng.below(club_colours.size())]);
  const std::string secondary =
      chosen_colour(options.secondary_color).value_or(std::string(default_secondary_colour));
  const FounderBackground background = founder_background(options.founder_background, rng);

  // The city is copied here, not moved, since the stadium and the welcome message still need it.
  Club club = founded_club(options, country, city, std::move(*primary), secondary, background);
  GameState game;
  game.version = std::string(game_version);
  game.difficulty = options.difficulty;
  game.world_seed = world_seed;
  // Has to be set before the first allocate_id below, or new records would collide with the fixed
  // ids.
  game.ids.next = first_free_id;
  game.phase = Phase::YouthGateway;
  game.training_focus = TrainingFocus::YouthDevelopment;
  game.training_delegated = true;
  game.founder_background = background;
  game.country = country;
  game.player_club = player_club_id;
  game.clubs.push_back(std::move(club));
  game.stadiums.push_back(
      {.id = stadium_id, .name = fmt::format("{} Community Ground", city), .capacity = 800, .quality = 35});

  const std::string& adjective = country.adjective;
  // Quality 50 puts this side above the five weakest rivals (42 to 49) and below the other seven
  // (51 to 62).
  game.player_team_u16 =
      certain(generate_youth_team(game, player_club_id, TeamLevel::U16, country.profile, adjective, 50, rng));
  game.player_team_u14 =
      certain(generate_youth_team(game, player_club_id, TeamLevel::U14, country.profile, adjective, 44, rng));
  add_facilities(game);
  add_staff(game, rng);

  // The ids are taken now because the fixtures refer to them; the competition records follow once
  // the participants are known.
  const std::uint64_t gateway = certain(allocate_id(game));
  const std::uint64_t u14_league = certain(allocate_id(game));
  Participants participants{{game.player_team_u16}, {game.player_team_u14}, {player_club_id}};
  add_rival_clubs(game, rng, participants);

  certain(schedule_competition(game, gateway, participants.u16_teams));
  certain(schedule_competition(game, u14_league, participants.u14_teams));
  game.competitions.push_back({.id = gateway,
      .name = "Founders' Youth Gateway",
      .kind = CompetitionKind::YouthGateway,
      .country = country_id,
      .participants = participants.clubs,
      .reputation = 25});
  game.competitions.push_back({.id = u14_league,
      .name = "Regional U14 Development League",
      .kind = CompetitionKind::YouthU14,
      .country = country_id,
      .participants = participants.clubs,
      .reputation = 15});
  game.gateway_competition = gateway;
  game.u14_competition = u14_league;
  // Tables hold team ids, while the participants of the competitions above are club ids.
  game.standings.push_back(empty_table(gateway, participants.u16_teams));
  game.standings.push_back(empty_table(u14_league, participants.u14_teams));

  const DifficultySettings settings = difficulty_settings(options.difficulty);
  // The 12 games here and the "Twelve" in the welcome message are written out, so a change to the
  // number of rivals needs both edited.
  game.objectives.push_back({.title = "Survive the Youth Gateway",
      .detail = fmt::format("Take {} points from 12 games with the U16 side to earn national recognition.",
                            settings.gateway_points_target),
      .done = false});
  if (settings.development_objective) {
    game.objectives.push_back({.title = "Develop your players",
        .detail = "Improve several youngsters and keep morale healthy through the season.",
        .done = false});
  }

  // The front club is the player's, as it was added before the rivals.
  push_inbox(game, "welcome", fmt::format("{} is born", game.clubs.front().name),
             fmt::format("A new club rises in {}. Twelve youth games stand between your dream and the national "
                         "stage. Founder: {}.",
                         city, background_name(background)));
  return game;
}

std::expected<GameState, std::string> requested_new_game(const NewGameOptions& options) {
  // Checked as sent: the founding story keeps the club name untrimmed, and a blank city is
  // still a text the player sent.
  if (auto name = check_kept_text("club name", options.club_name); !name) return std::unexpected(name.error());
  // Country, colours and background need no such check: they are only matched against known values
  // or a fixed format, and no other text of theirs is kept.
  if (options.city) {
    if (auto city = check_kept_text("city name", *options.city); !city) return std::unexpected(city.error());
  }
  return generate_new_game(options);
}

}  // namespace veldmark
