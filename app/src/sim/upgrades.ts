import type { GameView } from '../client/types';
import { FACILITY_MAX_LEVEL } from './tables';

const STADIUM_CAPACITY_CAP = 60000;

/** The price of the next level; none once the facility is at its top level. */
export function facilityUpgradeCost(level: number, maxLevel = FACILITY_MAX_LEVEL): number | null {
  return level >= maxLevel ? null : 50000 * (level + 1) ** 2;
}

/** Raises a facility one level when it can go higher and the club can pay; otherwise nothing happens. */
export function upgradeFacility(game: GameView, kind: string | undefined): GameView {
  const facility = game.facilities.find((f) => f.kind === kind);
  const cost = facility?.upgrade_cost ?? null;
  if (!facility || cost === null || game.finance.balance < cost) return game;
  game.finance.balance -= cost;
  facility.level += 1;
  facility.upgrade_cost = facilityUpgradeCost(facility.level, facility.max_level);
  return game;
}

/** Expands the ground by a tier when one is left and the club can pay; otherwise nothing happens. */
export function upgradeStadium(game: GameView): GameView {
  const stadium = game.club.stadium;
  const cost = stadium?.upgrade_cost ?? null;
  if (!stadium || cost === null || game.finance.balance < cost) return game;
  game.finance.balance -= cost;
  stadium.capacity = Math.round(stadium.capacity * 2.5);
  stadium.quality = Math.min(100, stadium.quality + 8);
  stadium.upgrade_cost = stadium.capacity >= STADIUM_CAPACITY_CAP ? null : Math.round(cost * 3);
  return game;
}
