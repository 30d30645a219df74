import type {
  FinishMatchResult,
  GameView,
  LineupPlayerView,
  LiveMatchView,
  MatchEventView,
  MatchReportView,
  PlayerView,
} from '../client/types';
import { type Random, pick } from './random';
import { NO_MATCH, refuse } from './refusal';
import { page } from './state';
import { USER_TEAM_ID, firstTeam } from './teams';

/** The scripted match stands apart from the fixture list, under an id no fixture uses. */
const SCRIPTED_FIXTURE_ID = 999;
const RIVAL_NAME = 'Rival FC';
const RIVAL_COLOR = '#8899aa';
const RIVAL_TEAM_ID = 2;
const START_POSSESSION = 52;
const FULL_TIME = 90;

function lineupRow(player: PlayerView, onPitch: boolean): LineupPlayerView {
  const id = player.id;
  return {
    player_id: id,
    name: player.name,
    position: player.position,
    overall: player.overall,
    injured: player.injured,
    condition: 100,
    rating: onPitch ? 6 : null,
    attributes: {
      pace: 55 + (id % 30),
      stamina: 50 + (id % 35),
      shooting: 45 + (id % 40),
      passing: 50 + (id % 30),
      defending: 45 + (id % 40),
    },
  };
}

export function startMatch(game: GameView): LiveMatchView {
  const players = firstTeam(game)?.players ?? [];
  page.liveMatch = {
    fixture_id: SCRIPTED_FIXTURE_ID,
    competition: 'League',
    home_name: game.club.name,
    away_name: RIVAL_NAME,
    home_color: game.club.primary_color,
    away_color: RIVAL_COLOR,
    home_goals: 0,
    away_goals: 0,
    home_possession: START_POSSESSION,
    home_shots: 0,
    away_shots: 0,
    home_on_target: 0,
    away_on_target: 0,
    minute: 0,
    finished: false,
    events: [{ minute: 0, team_id: USER_TEAM_ID, kind: 'commentary', text: 'Kick-off!', player: null }],
    player_is_home: true,
    subs_remaining: 5,
    lineup: players.slice(0, 11).map((p) => lineupRow(p, true)),
    bench: players.slice(11, 18).map((p) => lineupRow(p, false)),
  };
  return page.liveMatch;
}

function liveMatchOrRefuse(): LiveMatchView {
  return page.liveMatch ?? refuse(NO_MATCH);
}

/** One scripted minute: now and then an attack, less often a card. */
function playMinute(random: Random, match: LiveMatchView): void {
  const minute = match.minute;
  const event = (teamId: number, kind: string, text: string, player: string | null): void => {
    match.events.push({ minute, team_id: teamId, kind, text, player });
  };
  if (random() < 0.045) {
    const home = random() < 0.6;
    const teamId = home ? USER_TEAM_ID : RIVAL_TEAM_ID;
    if (random() < 0.35) {
      if (home) match.home_goals += 1;
      else match.away_goals += 1;
      event(teamId, 'goal', 'GOAL!', home ? (match.lineup[10]?.name ?? null) : 'A striker');
    } else {
      event(teamId, 'chance', 'A chance goes begging.', home ? (match.lineup[9]?.name ?? null) : null);
    }
  } else if (random() < 0.02) {
    const home = random() < 0.5;
    const culprit = home && match.lineup.length > 0 ? pick(random, match.lineup) : null;
    const teamId = home ? USER_TEAM_ID : RIVAL_TEAM_ID;
    if (random() < 0.15) {
      event(teamId, 'redcard', `${minute}' Straight red — sent off!`, culprit?.name ?? null);
      if (culprit) match.lineup = match.lineup.filter((row) => row !== culprit);
    } else {
      event(teamId, 'booking', `${minute}' Booking.`, culprit?.name ?? null);
    }
  }
}

/** Plays on to the target minute, then sets the figures for that minute; never back in time. */
export function simTo(random: Random, requestedMinute: number | undefined): LiveMatchView {
  const match = liveMatchOrRefuse();
  const target = Math.min(FULL_TIME, requestedMinute ?? match.minute);
  while (match.minute < target) {
    match.minute += 1;
    playMinute(random, match);
  }
  const share = target / FULL_TIME;
  for (const row of match.lineup) {
    const id = row.player_id;
    row.condition = Math.max(30, 100 - Math.round(share * (18 - (row.attributes.stamina % 8))));
    row.rating = Math.min(9.5, Math.max(4, 6 + ((id % 5) - 2) * 0.4 + share * ((id % 3) - 1) * 0.5));
  }
  match.home_shots = Math.round(11 * share);
  match.away_shots = Math.round(7 * share);
  match.home_on_target = Math.round(5 * share);
  match.away_on_target = Math.round(3 * share);
  match.finished = target >= FULL_TIME;
  return match;
}

/** Brings a substitute on for the player going off; an unknown substitute changes nothing. */
export function makeSub(off: number | undefined, on: number | undefined): LiveMatchView {
  const match = liveMatchOrRefuse();
  const substitute = match.bench.find((row) => row.player_id === on);
  if (!substitute) return match;
  const leaving = match.lineup.findIndex((row) => row.player_id === off);
  if (leaving >= 0) match.lineup[leaving] = substitute;
  match.bench = match.bench.filter((row) => row !== substitute);
  match.subs_remaining -= 1;
  return match;
}

export function finishMatch(game: GameView): FinishMatchResult {
  const match = page.liveMatch;
  const fullTime: MatchEventView = {
    minute: FULL_TIME,
    team_id: USER_TEAM_ID,
    kind: 'commentary',
    text: 'Full time.',
    player: null,
  };
  const report: MatchReportView = {
    match_id: SCRIPTED_FIXTURE_ID,
    competition: 'League',
    home_name: game.club.name,
    away_name: RIVAL_NAME,
    home_color: game.club.primary_color,
    away_color: RIVAL_COLOR,
    home_goals: match?.home_goals ?? 0,
    away_goals: match?.away_goals ?? 0,
    stats: {
      home_shots: 11,
      away_shots: 7,
      home_on_target: 5,
      away_on_target: 3,
      home_possession: match?.home_possession ?? START_POSSESSION,
    },
    events: [...(match?.events ?? []), fullTime],
    ratings: (match?.lineup ?? []).map((row, index) => ({
      player: row.name,
      team_id: USER_TEAM_ID,
      rating: 6 + (index % 4) * 0.5,
    })),
  };
  page.liveMatch = null;
  return { match_view: report, state: game, message: 'Full time.' };
}
