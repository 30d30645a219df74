import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FinishMatchResult, GameView, LiveMatchView } from '../../src/client/types';
import { freshGame, refusal, send } from './helpers';

/** The browser's random source answers these values in turn, then a quiet 0.99 (no attack, no card). */
function scriptRandom(values: number[]): void {
  const queue = [...values];
  vi.spyOn(Math, 'random').mockImplementation(() => queue.shift() ?? 0.99);
}

function kickOff(): { game: GameView; match: LiveMatchView } {
  const game = freshGame();
  return { game, match: send<LiveMatchView>('start_match') };
}

describe('scripted live match', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it('kicks off with the first eleven and the next seven on the bench', () => {
    const { game, match } = kickOff();
    const ids = game.squads[0].players.map((p) => p.id);
    expect(match.lineup.map((r) => r.player_id)).toEqual(ids.slice(0, 11));
    expect(match.bench.map((r) => r.player_id)).toEqual(ids.slice(11, 18));
    expect([match.minute, match.subs_remaining, match.home_name, match.away_name]).toEqual([
      0,
      5,
      'Vardle Athletic',
      'Rival FC',
    ]);
    expect(match.events).toEqual([{ minute: 0, team_id: 1, kind: 'commentary', text: 'Kick-off!', player: null }]);
    expect(match.bench.every((r) => r.rating === null)).toBe(true);
  });

  it('plays to the minute asked, never back, and sets the figures from that minute', () => {
    kickOff();
    scriptRandom([]);
    const half = send<LiveMatchView>('sim_to', { minute: 45 });
    expect([half.minute, half.home_shots, half.away_shots, half.home_on_target, half.away_on_target]).toEqual([
      45, 6, 4, 3, 2,
    ]);
    const earlier = send<LiveMatchView>('sim_to', { minute: 30 });
    expect([earlier.minute, earlier.home_shots, earlier.away_shots]).toEqual([45, 4, 2]);
    const same = send<LiveMatchView>('sim_to', {});
    expect([same.minute, same.home_shots]).toEqual([45, 6]);
    expect(Math.random).toHaveBeenCalledTimes(90);
    const end = send<LiveMatchView>('sim_to', { minute: 120 });
    expect([end.minute, end.finished]).toEqual([90, true]);
    end.lineup.forEach((row, i) => {
      expect(row.condition).toBeLessThanOrEqual(half.lineup[i].condition);
      expect(row.condition).toBeGreaterThanOrEqual(30);
      expect(row.rating).toBeGreaterThanOrEqual(4);
      expect(row.rating).toBeLessThanOrEqual(9.5);
    });
  });

  // `player` is a lineup index for a home player, else the name the event carries.
  // prettier-ignore
  it.each([
    { what: 'a home goal', script: [0.01, 0.1, 0.1], kind: 'goal', team: 1, player: 10, score: [1, 0], onPitch: 11 },
    { what: 'an away goal', script: [0.01, 0.9, 0.1], kind: 'goal', team: 2, player: 'A striker', score: [0, 1], onPitch: 11 },
    { what: 'a home chance', script: [0.01, 0.1, 0.9], kind: 'chance', team: 1, player: 9, score: [0, 0], onPitch: 11 },
    { what: 'an away chance', script: [0.01, 0.9, 0.9], kind: 'chance', team: 2, player: null, score: [0, 0], onPitch: 11 },
    { what: 'a home booking', script: [0.5, 0.01, 0.1, 0.3, 0.9], kind: 'booking', team: 1, player: 3, score: [0, 0], onPitch: 11 },
    { what: 'a home red card', script: [0.5, 0.01, 0.1, 0.3, 0.1], kind: 'redcard', team: 1, player: 3, score: [0, 0], onPitch: 10 },
    { what: 'an away red card', script: [0.5, 0.01, 0.9, 0.1], kind: 'redcard', team: 2, player: null, score: [0, 0], onPitch: 11 },
  ])('scripts $what', ({ script, kind, team, player, score, onPitch }) => {
    const { match } = kickOff();
    scriptRandom(script);
    const after = send<LiveMatchView>('sim_to', { minute: 1 });
    const texts: Record<string, string> = {
      goal: 'GOAL!',
      chance: 'A chance goes begging.',
      booking: "1' Booking.",
      redcard: "1' Straight red — sent off!",
    };
    expect(after.events.slice(1)).toEqual([
      {
        minute: 1,
        team_id: team,
        kind,
        text: texts[kind],
        player: typeof player === 'number' ? match.lineup[player].name : player,
      },
    ]);
    expect([after.home_goals, after.away_goals]).toEqual(score);
    expect(after.lineup).toHaveLength(onPitch);
  });

  it.each([
    { what: 'a bench player for one on the pitch', off: 0, on: 0, lineupHas: true, benchLeft: 6, subs: 4 },
    { what: 'off the bench for an id not on the pitch', off: null, on: 0, lineupHas: false, benchLeft: 6, subs: 4 },
    { what: 'nobody when the substitute is unknown', off: 0, on: null, lineupHas: false, benchLeft: 7, subs: 5 },
  ])('substitutes $what', ({ off, on, lineupHas, benchLeft, subs }) => {
    const { match } = kickOff();
    const offId = off === null ? 1 : match.lineup[off].player_id;
    const onId = on === null ? 1 : match.bench[on].player_id;
    const after = send<LiveMatchView>('make_sub', { off: offId, on: onId });
    expect(after.lineup.some((r) => r.player_id === onId)).toBe(lineupHas);
    expect(after.bench).toHaveLength(benchLeft);
    expect(after.subs_remaining).toBe(subs);
  });

  it('lets substitutions run below zero', () => {
    const { match } = kickOff();
    let after = match;
    for (const row of match.bench) {
      after = send<LiveMatchView>('make_sub', { off: after.lineup[0].player_id, on: row.player_id });
    }
    expect(after.subs_remaining).toBe(-2);
  });

  it('finishes with the live score and events, then drops the match', () => {
    kickOff();
    scriptRandom([0.01, 0.1, 0.1]);
    send('sim_to', { minute: 90 });
    const result = send<FinishMatchResult>('finish_match');
    expect(result.message).toBe('Full time.');
    expect([result.match_view.home_goals, result.match_view.away_goals]).toEqual([1, 0]);
    expect(result.match_view.events.map((e) => e.kind)).toEqual(['commentary', 'goal', 'commentary']);
    expect(result.match_view.ratings.map((r) => r.rating)).toEqual([6, 6.5, 7, 7.5, 6, 6.5, 7, 7.5, 6, 6.5, 7]);
    expect(result.state.fixtures.every((f) => !f.played)).toBe(true);
    expect(refusal('sim_to', { minute: 1 })).toBe('No match in progress.');
  });

  it('finishes a match never started as a goalless report', () => {
    freshGame();
    const report = send<FinishMatchResult>('finish_match').match_view;
    expect([report.home_goals, report.away_goals, report.stats.home_possession, report.ratings]).toEqual([
      0,
      0,
      52,
      [],
    ]);
    expect(report.events).toEqual([{ minute: 90, team_id: 1, kind: 'commentary', text: 'Full time.', player: null }]);
  });
});
