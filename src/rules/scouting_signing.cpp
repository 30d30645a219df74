/*
 * Prices a shortlisted prospect and signs him for the user's club. The signing runs as a chain of
 * refusals, from the market being open through the shortlist, squad room and balance to a free
 * record id, and only then changes players or money. Age decides both the price formula and the
 * destination squad through the same limit of 18, so a player priced as a youth is one who joins
 * the academy.
 */
#include "rules/scouting_signing.h"

#include <algorithm>

#include <fmt/format.h>

#include "rules/academy_places.h"
#include "rules/contracts_signing.h"
#include "rules/live_match_market.h"
#include "rules/transfers_money.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

constexpr std::uint8_t academy_age_limit = 18;

}  // namespace

// An overall of 60 gives g = 20: 120000 at 17, 600000 at 25 and 300000 at 30. At 42 or below g is
// 2, so the minimums lift the youth fee (1200) and the halved one (3000), while ages 19 to 29 pay
// 6000.
std::int64_t scouting_fee(std::uint8_t overall, std::uint8_t age) {
  const std::int64_t g = std::max<std::int64_t>(overall, 42) - 40;
  if (age <= academy_age_limit) {
    return std::max<std::int64_t>(300 * g * g, 2000);
  }
  const std::int64_t senior_fee = 1500 * g * g;
  return std::max<std::int64_t>(age < 30 ? senior_fee : senior_fee / 2, 5000);
}

std::expected<void, std::string> sign_scouted_player(GameState& game, std::uint64_t player_id) {
  if (auto open = market_open(game); !open) {
    return std::unexpected(std::move(open.error()));
  }
  if (std::ranges::find(game.scouting_pool, player_id) == game.scouting_pool.end()) {
    return std::unexpected(std::string("That player isn't on your scouting shortlist."));
  }
  const Player* prospect = find_player(game, player_id);
  if (prospect == nullptr) {
    return std::unexpected(std::string("No such player."));
  }
  const std::uint8_t overall = overall_rating(*prospect);
  const bool to_academy = prospect->age <= academy_age_limit;
  // Must come before the team id is chosen below, which dereferences the optional senior team for
  // anyone over the limit.
  if (!to_academy && !game.player_team_senior) {
    return std::unexpected(
        std::string("You can only sign senior players once you have a senior squad (after the Founder Draft)."));
  }
  const std::int64_t fee = scouting_fee(overall, prospect->age);
  const std::uint32_t wage = wage_demand(overall);
  const std::uint64_t team_id = to_academy ? game.player_team_u16 : *game.player_team_senior;
  // The academy frees places only at a season's end; the senior squad also
  // when the user accepts a rival's bid.
  if (auto room = to_academy ? check_room_in_academy(game)
                             : check_room_in(game, team_id, "senior squad",
                                   "accept a rival's bid or let a contract run out before you sign another");
      !room) {
    return std::unexpected(std::move(room.error()));
  }
  const Club* club = find_club(game, game.player_club);
  if ((club == nullptr ? 0 : club->finance.balance) < fee) {
    return std::unexpected(fmt::format("The fee is {} — not enough funds.", fee));
  }
  // The last step that can refuse, so an attempt turned down earlier uses up no record id.
  const auto contract_id = allocate_id(game);
  if (!contract_id) {
    return std::unexpected(contract_id.error());
  }

  const std::string name = player_name(*prospect);
  // The fee is at least 2000 and within the balance, so the club exists.
  sign_to_user_club(game, player_id, team_id, *contract_id, wage, fee, fmt::format("Signed {}", name));
  // Once off the shortlist he cannot be signed again: a second call fails the shortlist check.
  std::erase(game.scouting_pool, player_id);
  push_inbox(game, "transfer", fmt::format("Signed {}", name),
      fmt::format("{} joins {} on a three-year deal.", name, to_academy ? "the academy" : "the senior squad"));
  return {};
}

}  // namespace veldmark
