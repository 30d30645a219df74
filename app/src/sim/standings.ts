import type { GameView, TableRowView } from '../client/types';
import { type Random, draw } from './random';

/** Points, then goal difference, then goals for; equal rows keep their order (the sort is stable). */
export function sortTable(table: TableRowView[]): void {
  table.sort((a, b) => b.points - a.points || b.gd - a.gd || b.gf - a.gf);
}

export function recordResult(row: TableRowView, goalsFor: number, goalsAgainst: number): void {
  row.played += 1;
  row.gf += goalsFor;
  row.ga += goalsAgainst;
  row.gd = row.gf - row.ga;
  if (goalsFor > goalsAgainst) {
    row.won += 1;
    row.points += 3;
  } else if (goalsFor === goalsAgainst) {
    row.drawn += 1;
    row.points += 1;
  } else {
    row.lost += 1;
  }
}

/** The rest of the table plays in pairs, in table order; an odd last row sits the round out. */
export function playOtherRows(random: Random, table: TableRowView[], exclude: readonly number[]): void {
  const others = table.filter((row) => !exclude.includes(row.team_id));
  for (let i = 0; i + 1 < others.length; i += 2) {
    const first = draw(random, 0, 4);
    const second = draw(random, 0, 4);
    recordResult(others[i], first, second);
    recordResult(others[i + 1], second, first);
  }
}

/** The user's place in the table, from 1; null when the club is not in it. */
export function userPosition(table: TableRowView[]): number | null {
  const index = table.findIndex((row) => row.is_player);
  return index < 0 ? null : index + 1;
}

/** The table this round counts towards: the gateway's during the youth phase, the league's after the draft. */
export function currentTable(game: GameView): TableRowView[] | null {
  if (game.phase === 'youth_gateway') return game.gateway?.table ?? null;
  return game.league?.table ?? null;
}
