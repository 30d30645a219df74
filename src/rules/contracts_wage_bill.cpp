/*
 * Sums the wages of the user club's contracts from zero and stores the total; without a user club
 * it changes nothing.
 */
#include "rules/contracts_wage_bill.h"

#include "rules/transfers_money.h"
#include "state/state_helpers.h"

namespace veldmark {

void recount_wage_bill(GameState& game) {
  Club* club = find_club(game, game.player_club);
  if (club == nullptr) return;
  std::int64_t bill = 0;
  for (const Contract& contract : game.contracts) {
    if (contract.club == game.player_club) bill = money_add(bill, contract.wage);
  }
  club->finance.weekly_wages = bill;
}

}  // namespace veldmark
