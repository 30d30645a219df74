#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace veldmark {

// A new Active contract of the user's club that starts this season and runs
// three more seasons. A season count at the end of its range stays there.
Contract signing_contract(const GameState& game, std::uint64_t contract_id, std::uint64_t player_id,
    std::uint32_t wage);

// A player joins a team of the user's club on a new signing contract: he
// leaves every team list for that team's, the contract is stored, the fee
// comes off the balance with a ledger entry, and the wage joins the bill. The caller
// has checked that the user's club exists and can pay.
void sign_to_user_club(GameState& game, std::uint64_t player_id, std::uint64_t team_id, std::uint64_t contract_id,
    std::uint32_t wage, std::int64_t fee, std::string ledger_reason);

// The refusal of a signing into a team of the user's club that holds as
// many players as a team may, naming the squad ("senior squad", "academy")
// and what the user can do about it; nothing while the team has room or is
// missing.
std::expected<void, std::string> check_room_in(const GameState& game, std::uint64_t team_id, std::string_view squad,
    std::string_view remedy);

// The season a contract running `years` more seasons ends in.
std::uint32_t season_after(std::uint32_t season, std::uint32_t years);

}  // namespace veldmark
