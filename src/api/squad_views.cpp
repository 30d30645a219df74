/*
 * Builds the cards for players, squads and facilities from the game without changing it.
 * squad_views walks the user's club's teams, squad_view orders each team's players, and
 * player_view makes each card, hiding certain values according to difficulty and club. Sorting is
 * stable throughout, so ties keep the order of the stored lists.
 */
#include "api/squad_views.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "api/attribute_maps.h"
#include "api/view_lookup.h"
#include "api/view_texts.h"
#include "rules/club_upgrades.h"
#include "rules/player_lookup.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

struct FacilityCard {
  FacilityKind kind;
  std::string_view effect;
};

// The order here is the order in which the cards are shown, and a facility kind without an entry
// gets no card.
constexpr std::array<FacilityCard, 6> facility_cards = {{
    {FacilityKind::TrainingPitches, "Faster all-round player development"},
    {FacilityKind::YouthAcademy, "Stronger youth intake and youth growth"},
    {FacilityKind::MedicalCentre, "Quicker recovery and fewer setbacks"},
    {FacilityKind::GymStrength, "Better physical development"},
    {FacilityKind::AnalyticsDept, "Sharper opposition and player data"},
    {FacilityKind::ScoutingOffice, "More accurate scouting reports"},
}};

// On medium the answer depends on the player: those of the user's own club are open and all others
// are hidden.
bool hidden_values_visible(const GameState& game, const Player& player) {
  switch (game.difficulty) {
    case Difficulty::Easy: return true;
    case Difficulty::Medium: return player.club == game.player_club;
    case Difficulty::Hard: return false;
  }
  // Reached only by a value outside the enumerators, in which case the values stay hidden.
  return false;
}

TacticsView tactics_view(const Tactics& tactics) {
  return TacticsView{.formation = tactics.formation,
                     .mentality = view_text(tactics.mentality),
                     .pressing = tactics.pressing,
                     .defensive_line = tactics.defensive_line,
                     .tempo = tactics.tempo,
                     .width = tactics.width,
                     .lineup = tactics.lineup,
                     .positions = tactics.positions};
}

// Best overall first, equal ratings in squad order. The players are ordered
// before their cards are built, so that the sort moves pointers rather than cards.
SquadView squad_view(const GameState& game, const Team& team) {
  // The pointers lead into game.players, which is not changed while they are in use.
  std::vector<std::pair<std::uint8_t, const Player*>> rated;
  for (std::size_t index : players_by_ids(game, team.players)) {
    const Player& player = game.players[index];
    rated.emplace_back(overall_rating(player), &player);
  }
  // Only the rating is compared, never the pointer: A 70, B 75, C 70 comes out as B, A, C.
  std::ranges::stable_sort(rated, std::ranges::greater{}, &std::pair<std::uint8_t, const Player*>::first);
  std::vector<const Player*> players;
  players.reserve(rated.size());
  for (const auto& [overall, player] : rated) players.push_back(player);
  return SquadView{.team_id = team.id,
                   .level = view_text(team.level),
                   .tactics = tactics_view(team.tactics),
                   .players = collect_player_views(game, players)};
}

// Senior first, then U16, then every other level.
int level_rank(TeamLevel level) {
  // The ranks serve only as sort keys in squad_views; levels sharing rank 2 keep the order in
  // which the club lists them.
  switch (level) {
    case TeamLevel::Senior: return 0;
    case TeamLevel::U16: return 1;
    default: return 2;
  }
}

}  // namespace

PlayerView player_view(const GameState& game, const Player& player) {
  const bool visible = hidden_values_visible(game, player);
  // The comparison is strict, so the player is fit on the day itself: with injured_until_day 13,
  // day 10 gives 3 days left and day 13 gives no injury. It also guards the unsigned subtraction
  // for return_in_days below.
  const bool injured = game.day < player.injured_until_day;
  // A hidden value becomes an empty optional rather than 0, which could be mistaken for a real
  // rating. distinct_talent has no such empty state, so its false can mean either absent or
  // hidden.
  auto shown = [visible](std::uint8_t value) { return visible ? std::optional(value) : std::nullopt; };
  return PlayerView{
      .id = player.id,
      .name = player_name(player),
      .age = player.age,
      .position = std::string(position_code(player.position)),
      .overall = overall_rating(player),
      .potential = shown(player.potential_ability),
      .talent_level = shown(player.talent_level),
      .morale = shown(player.morale),
      .condition = player.condition,
      .attributes = player_attribute_map(player),
      .distinct_talent = visible && player.distinct_talent,
      .season_minutes = player.season_minutes,
      .injured = injured,
      .return_in_days = injured ? std::optional(player.injured_until_day - game.day) : std::nullopt,
  };
}

std::vector<PlayerView> collect_player_views(const GameState& game, std::span<const Player* const> players) {
  std::vector<PlayerView> views;
  views.reserve(players.size());
  // Each pointer is dereferenced unchecked, so callers must pass no null. Cards keep the order
  // given.
  for (const Player* player : players) views.push_back(player_view(game, *player));
  return views;
}

std::vector<SquadView> squad_views(const GameState& game) {
  const Club* club = user_club(game);
  // Without the user's club the answer is an empty list, not an error.
  if (club == nullptr) return {};
  std::vector<std::pair<int, SquadView>> ranked;
  for (std::uint64_t team_id : club->teams) {
    const Team* team = find_team(game, team_id);
    // A team id that finds no team is skipped, so there may be fewer squads than ids.
    if (team != nullptr) ranked.emplace_back(level_rank(team->level), squad_view(game, *team));
  }
  // Sorts by rank alone, so a club listing U16 before Senior still shows Senior first.
  std::ranges::stable_sort(ranked, {}, &std::pair<int, SquadView>::first);
  std::vector<SquadView> squads;
  squads.reserve(ranked.size());
  for (auto& [rank, squad] : ranked) squads.push_back(std::move(squad));
  return squads;
}

std::vector<FacilityView> facility_views(const GameState& game) {
  std::vector<FacilityView> cards;
  cards.reserve(facility_cards.size());
  const auto facilities = club_facilities(game);
  for (const FacilityCard& card : facility_cards) {
    // The search runs over pointers to facilities, and the projection reads the kind through each
    // of them.
    const auto built = std::ranges::find(facilities, card.kind, &Facility::kind);
    // A facility the club has not built still gets a card, at level 0 and with the cost of
    // upgrading from level 0.
    const std::uint8_t level = built == facilities.end() ? 0 : (*built)->level;
    cards.push_back(FacilityView{.kind = view_text(card.kind),
                                 .name = std::string(facility_display_name(card.kind)),
                                 .level = level,
                                 .max_level = max_facility_level,
                                 .effect = std::string(card.effect),
                                 .upgrade_cost = facility_upgrade_cost(level)});
  }
  return cards;
}

}  // namespace veldmark
