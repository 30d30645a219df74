import type { GameView, Phase, PlayerView, ProspectView, ScoutReportView, ScoutingView } from '../client/types';
import { type Random, draw, pick } from './random';
import { refuse } from './refusal';
import { page } from './state';
import { MARKET_POSITIONS } from './tables';

export const SCOUT_COST = 20000;
const SEARCH_SIZE = 5;
const SHORTLIST_LIMIT = 24;

/** Scouts are surer of themselves, and their ranges narrower, on easier games. */
function confidenceRange(difficulty: string): [number, number] {
  return difficulty === 'easy' ? [80, 95] : difficulty === 'medium' ? [60, 85] : [40, 70];
}

function estimateSpread(difficulty: string): number {
  return difficulty === 'hard' ? 12 : difficulty === 'medium' ? 7 : 4;
}

function range(value: number, width: number): string {
  return `${Math.max(1, value - width)}–${Math.min(99, value + width)}`;
}

export function scoutPlayer(random: Random, game: GameView, playerId: number | undefined): ScoutReportView {
  let player: PlayerView | undefined;
  for (const squad of game.squads) player = squad.players.find((p) => p.id === playerId) ?? player;
  if (!player) refuse(`Player ${playerId} not found.`);
  const [lo, hi] = confidenceRange(game.difficulty);
  const confidence = draw(random, lo, hi);
  const spread = estimateSpread(game.difficulty);
  const flagged = player.distinct_talent || random() > 0.7;
  return {
    player_id: player.id,
    name: player.name,
    current_estimate: range(player.overall, Math.floor(spread / 2)),
    potential_estimate: range(player.potential ?? player.overall + 10, spread),
    position_fit: `Natural ${player.position}`,
    confidence,
    notes: flagged
      ? 'Our scout flags a distinctive talent worth developing patiently.'
      : 'A solid prospect; consistent application will decide the ceiling.',
  };
}

export function scoutingView(game: GameView | null): ScoutingView {
  return { balance: game?.finance.balance ?? 0, scout_cost: SCOUT_COST, prospects: page.shortlist };
}

function makeProspect(random: Random, focus: string, phase: Phase): ProspectView {
  const youth = focus === 'youth';
  const age = youth ? draw(random, 15, 17) : focus === 'bargains' ? draw(random, 28, 33) : draw(random, 20, 29);
  const overall = draw(random, 45, 79);
  const position = pick(random, MARKET_POSITIONS);
  const id = page.nextProspectId++;
  return {
    player_id: id,
    name: `Prospect ${id % 1000}`,
    age,
    position,
    overall,
    current_estimate: `${overall - 4}-${overall + 4}`,
    potential_estimate: `${overall}-${Math.min(99, overall + 15)}`,
    asking_fee: youth ? 3000 + 300 * overall : 3000 * overall,
    asking_wage: 200 + 40 * overall,
    note: `${position} · ${youth ? 'high upside' : 'prime years'}`,
    can_sign: youth || phase === 'senior',
  };
}

/** A mission adds five prospects to the shortlist, which keeps the newest 24. */
export function scoutSearch(random: Random, game: GameView, focus: string): ScoutingView {
  const found = Array.from({ length: SEARCH_SIZE }, () => makeProspect(random, focus, game.phase));
  page.shortlist = [...page.shortlist, ...found].slice(-SHORTLIST_LIMIT);
  game.finance.balance -= SCOUT_COST;
  return scoutingView(game);
}

/** Signing only moves money: the fee leaves the balance and the prospect leaves the shortlist. */
export function signPlayer(game: GameView, playerId: number | undefined): GameView {
  const prospect = page.shortlist.find((p) => p.player_id === playerId);
  if (!prospect) return game;
  game.finance.balance -= prospect.asking_fee;
  page.shortlist = page.shortlist.filter((p) => p !== prospect);
  return game;
}
