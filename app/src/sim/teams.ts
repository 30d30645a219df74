import type { GameView, SquadView, TableRowView, TacticsView } from '../client/types';
import { type Random, pick } from './random';
import { page } from './state';
import { CLUB_ENDINGS, CLUB_PLACES, TEAM_PALETTE } from './tables';

/** The user's club is always team 1; rivals count up from 100. */
export const USER_TEAM_ID = 1;
const FIRST_RIVAL_ID = 100;

function emptyRow(teamId: number, name: string): TableRowView {
  return {
    team_id: teamId,
    name,
    is_player: teamId === USER_TEAM_ID,
    played: 0,
    won: 0,
    drawn: 0,
    lost: 0,
    gf: 0,
    ga: 0,
    gd: 0,
    points: 0,
  };
}

/** A fresh table: the user's club first, then size − 1 rivals with distinct names. */
export function makeTable(random: Random, clubName: string, size: number): TableRowView[] {
  const rivals = new Set<string>();
  while (rivals.size < size - 1) {
    const place = pick(random, CLUB_PLACES);
    rivals.add(`${place} ${pick(random, CLUB_ENDINGS)}`);
  }
  return [emptyRow(USER_TEAM_ID, clubName), ...[...rivals].map((name, i) => emptyRow(FIRST_RIVAL_ID + i, name))];
}

/** A rival keeps the colour it was first given for as long as the page lives. */
export function teamColor(random: Random, teamId: number, clubColor: string): string {
  if (teamId === USER_TEAM_ID) return clubColor;
  let color = page.teamColors.get(teamId);
  if (color === undefined) {
    color = pick(random, TEAM_PALETTE);
    page.teamColors.set(teamId, color);
  }
  return color;
}

export function shortName(clubName: string): string {
  return clubName
    .split(/\s+/)
    .filter((word) => word.length > 0)
    .slice(0, 3)
    .map((word) => Array.from(word)[0])
    .join('')
    .toUpperCase();
}

export function defaultTactics(): TacticsView {
  return {
    formation: '4-3-3',
    mentality: 'balanced',
    pressing: 55,
    defensive_line: 50,
    tempo: 55,
    width: 55,
    lineup: [],
    positions: [],
  };
}

/** The first team when the club has one, else its first squad. */
export function firstTeam(game: GameView): SquadView | undefined {
  return game.squads.find((s) => s.level === 'senior') ?? game.squads[0];
}
