/*
 * Turns head counts per line into a flat list of positions, one entry per player. Each outfield
 * line is split by integer division with a minimum of 1 for each share, so the list can be longer
 * than the counts add up to.
 */
#include "rules/squad_plan.h"

#include <algorithm>

namespace veldmark {
namespace {

// a − b, stopping at 0.
std::uint64_t minus_floor_zero(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

void append(std::vector<Position>& plan, std::uint64_t count, Position position) {
  plan.insert(plan.end(), count, position);
}

}  // namespace

std::vector<Position> squad_position_plan(const SquadCounts& counts) {
  std::vector<Position> plan;
  append(plan, counts.goalkeepers, Position::Goalkeeper);

  const std::uint64_t wide_defenders = std::max<std::uint64_t>(counts.defenders / 2, 1);
  append(plan, std::max<std::uint64_t>(minus_floor_zero(counts.defenders, wide_defenders), 1),
      Position::CentralDefender);
  append(plan, wide_defenders, Position::WideDefender);

  // Eight midfielders give 2 defensive, 4 central and 2 attacking; a count of 1 still gives one of
  // each, three players in all.
  const std::uint64_t outer = std::max<std::uint64_t>(counts.midfielders / 3, 1);
  // 2 × outer cannot overflow: outer is at most a third of a 64-bit count (or 1).
  const std::uint64_t centre = std::max<std::uint64_t>(minus_floor_zero(counts.midfielders, 2 * outer), 1);
  append(plan, outer, Position::DefensiveMidfielder);
  append(plan, centre, Position::CentralMidfielder);
  append(plan, outer, Position::AttackingMidfielder);

  // Five forwards give 2 wide and 3 central, the odd one going to the centre.
  const std::uint64_t wide_forwards = std::max<std::uint64_t>(counts.forwards / 2, 1);
  append(plan, std::max<std::uint64_t>(minus_floor_zero(counts.forwards, wide_forwards), 1),
      Position::CentralForward);
  append(plan, wide_forwards, Position::WideAttacker);

  for (std::uint64_t k = 0; k < counts.extras; ++k) {
    plan.push_back(k % 2 == 0 ? Position::CentralMidfielder : Position::WideDefender);
  }
  return plan;
}

}  // namespace veldmark
