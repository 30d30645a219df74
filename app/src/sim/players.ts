import type { PlayerView, TeamLevelKey } from '../client/types';
import { type Random, draw, pick } from './random';
import { page } from './state';
import { FIRST_NAMES, LAST_NAMES, PLAYER_ATTRIBUTES, PLAYER_POSITIONS } from './tables';

export function personName(random: Random): string {
  const first = pick(random, FIRST_NAMES);
  return `${first} ${pick(random, LAST_NAMES)}`;
}

/** A generated player; the draws come in a fixed order so a seed always gives the same squad. */
export function makePlayer(random: Random, level: TeamLevelKey, hidden: boolean): PlayerView {
  const overall = level === 'u16' ? draw(random, 38, 62) : draw(random, 55, 82);
  const potential = Math.min(99, overall + draw(random, 4, 28));
  const attributes: Record<string, number> = {};
  for (const key of PLAYER_ATTRIBUTES) attributes[key] = draw(random, 30, 90);
  const distinct = random() > 0.85;
  const id = page.nextPlayerId++;
  const name = personName(random);
  const age = level === 'u16' ? draw(random, 14, 16) : draw(random, 18, 33);
  const position = pick(random, PLAYER_POSITIONS);
  const talentLevel = hidden ? null : draw(random, 1, 5);
  const morale = hidden ? null : draw(random, 40, 95);
  return {
    id,
    name,
    age,
    position,
    overall,
    potential: hidden ? null : potential,
    talent_level: talentLevel,
    morale,
    condition: draw(random, 70, 100),
    attributes,
    distinct_talent: distinct && !hidden,
    season_minutes: 0,
    injured: false,
    return_in_days: null,
  };
}
