import { afterEach, describe, expect, it, vi } from 'vitest';
import type { CountryTemplateView, GameView, HostStatus } from '../../src/client/types';
import { mockCommand, resetSimulation } from '../../src/sim';
import { book } from '../../src/sim/ledger';
import { freshGame, refusal, send } from './helpers';

const REFUSED_ON_A_FRESH_PAGE: [string, Record<string, unknown>, string][] = [
  ['get_state', {}, 'No game in progress. Start a new game first.'],
  ['advance_day', { mode: 'day' }, 'No game in progress.'],
  ['set_tactics', { team_id: 1, tactics: {} }, 'No game in progress.'],
  ['set_training_focus', { focus: 'fitness' }, 'No game in progress.'],
  ['set_delegate_training', { delegated: true }, 'No game in progress.'],
  ['founder_draft_pool', {}, 'No game in progress.'],
  ['founder_draft_commit', { picks: [], auto_build: true }, 'No game in progress.'],
  ['save_game', { slot: 'a' }, 'No game in progress.'],
  ['start_match', {}, 'No game in progress.'],
  ['finish_match', {}, 'No game in progress.'],
  ['scout_player', { player_id: 1001 }, 'No game in progress.'],
  ['scout_search', { focus: 'youth' }, 'No game in progress.'],
  ['sign_player', { player_id: 900001 }, 'No game in progress.'],
  ['transfer_market', {}, 'No game in progress.'],
  ['make_offer', { player_id: 800000, fee: 1 }, 'No game in progress.'],
  ['accept_offer', { offer_id: 700001 }, 'No game in progress.'],
  ['reject_offer', { offer_id: 700001 }, 'No game in progress.'],
  ['contracts', {}, 'No game in progress.'],
  ['offer_renewal', { player_id: 1001, years: 2, wage: 900 }, 'No game in progress.'],
  ['upgrade_facility', { kind: 'gym_strength' }, 'No game in progress.'],
  ['upgrade_stadium', {}, 'No game in progress.'],
  ['sim_to', { minute: 10 }, 'No match in progress.'],
  ['make_sub', { off: 1001, on: 1012 }, 'No match in progress.'],
  ['get_match', { match_id: 5000 }, 'Match 5000 has not been played.'],
  ['load_game', { slot: 'x y' }, 'No save in slot "x y".'],
  ['kick_ball', {}, 'Unknown command: kick_ball'],
];

describe('commands on a fresh page', () => {
  it.each(REFUSED_ON_A_FRESH_PAGE)('%s is refused with its sentence', (command, args, sentence) => {
    resetSimulation();
    expect(refusal(command, args)).toBe(sentence);
  });

  it('answers what needs no game', () => {
    resetSimulation();
    expect(send('list_saves')).toEqual([]);
    expect(send('scouting')).toEqual({ balance: 0, scout_cost: 20000, prospects: [] });
    expect(send<CountryTemplateView[]>('country_templates').map((c) => [c.name, c.league_size])).toEqual([
      ['Lowlands', 12],
      ['Nordvik', 16],
      ['Ateria', 20],
      ['Costa Verde', 18],
      ['Highmarch', 10],
    ]);
  });

  it('pretends to host and stop', () => {
    resetSimulation();
    expect(send<HostStatus>('host_status')).toEqual({ hosting: false, port: 0, urls: [] });
    const hosting = send<HostStatus>('start_host', { port: 9000 });
    expect(hosting.port).toBe(8777);
    expect(hosting.urls).toHaveLength(2);
    expect(hosting.urls[1]).toBe('http://localhost:8777');
    expect(send('host_status')).toEqual(hosting);
    expect(send('stop_host')).toEqual({ hosting: false, port: 0, urls: [] });
  });
});

describe('a refused command changes nothing', () => {
  it.each([
    ['set_tactics', { team_id: 7, tactics: { formation: '3-5-2' } }, 'Unknown team 7.'],
    ['founder_draft_commit', { picks: [], auto_build: true }, 'Founder draft is not available.'],
    ['scout_player', { player_id: 4 }, 'Player 4 not found.'],
  ])('%s', (command, args, sentence) => {
    const before = freshGame();
    expect(refusal(command, args)).toBe(sentence);
    expect(send('get_state')).toEqual(before);
  });
});

describe('a line-up and a list of positions', () => {
  const tactics = { formation: '4-4-2', mentality: 'balanced', pressing: 50, defensive_line: 50, tempo: 50, width: 50 };
  const lineup = (count: number) => Array.from({ length: count }, (_, i) => 9000 + (i % 11));
  const positions = (count: number) => Array.from({ length: count }, (_, i) => [i, 99 - i]);

  it.each([
    ['lineup', lineup, 'The line-up is too long — keep it to 64 players.'],
    ['positions', positions, 'The list of positions is too long — keep it to 64 positions.'],
  ] as const)('%s is kept up to 64 entries and refused past them, changing nothing', (key, list, sentence) => {
    freshGame();
    const kept = send<GameView>('set_tactics', { team_id: 1, tactics: { ...tactics, [key]: list(64) } });
    expect(kept.squads[0].tactics[key]).toEqual(list(64));
    expect(refusal('set_tactics', { team_id: 1, tactics: { ...tactics, [key]: list(65) } })).toBe(sentence);
    expect(send('get_state')).toEqual(kept);
  });
});

describe('a new game', () => {
  it('takes its options, with defaults for what is left out', () => {
    const game = freshGame({ club_name: 'north  sea rovers fc', city: '  ', founder_background: ' Ex-pro. ' });
    expect(game.club.short_name).toBe('NSR');
    expect(game.club.primary_color).toBe('#2f8f4e');
    expect(['Aldermont', 'Port Rennick', 'Havenholm', 'Caldera', 'Westmere']).toContain(game.club.city);
    expect(game.club.founding_story).toBe('Ex-pro.');
    expect(game.inbox.map((i) => i.title)).toEqual(['north  sea rovers fc is born', 'The Gateway awaits']);
    expect(game.gateway?.table.map((r) => r.team_id)).toEqual([1, 100, 101, 102, 103, 104, 105, 106]);
    expect(new Set(game.gateway?.table.map((r) => r.name)).size).toBe(8);
    expect(game.fixtures.map((f) => f.away_id === 1)).toEqual(Array.from({ length: 12 }, (_, k) => k % 2 === 1));
  });

  it.each([
    ['Costa Verde', 'Costa Verde'],
    ['Nederland', 'Lowlands'],
    ['', 'Lowlands'],
  ])('in country %j plays in %s', (country, name) => {
    expect(freshGame({ country }).country.name).toBe(name);
  });
});

describe('the ledger', () => {
  it('is delivered newest first', () => {
    freshGame();
    expect(send<GameView>('get_state').finance.ledger.map((e) => e.reason)).toEqual([
      'Weekly wages',
      'Founder investment',
    ]);
    const reply = send<{ state: GameView }>('advance_day', { mode: 'day' });
    const ledger = reply.state.finance.ledger;
    expect(ledger.slice(0, 2).map((e) => [e.reason, e.day])).toEqual([
      ['Matchday income', 7],
      ['Weekly wages', 7],
    ]);
    expect(reply.state.finance.balance).toBe(250000 - 4200 + ledger[0].amount);
  });

  it('keeps the latest 50 entries', () => {
    const game = freshGame();
    for (let i = 1; i <= 60; i++) book(game, i, `Entry ${i}`);
    expect(game.finance.ledger).toHaveLength(50);
    expect([game.finance.ledger[0].reason, game.finance.ledger[49].reason]).toEqual(['Entry 60', 'Entry 11']);
    expect(game.finance.balance).toBe(250000 + (60 * 61) / 2);
  });
});

describe('replies', () => {
  it('are copies the page may keep without seeing later changes', () => {
    const game = freshGame();
    game.club.name = 'Changed by the page';
    const next = send<GameView>('set_training_focus', { focus: 'fitness' });
    expect(next.club.name).toBe('Vardle Athletic');
    expect(game.training_focus).toBe('youth_development');
  });
});

describe('mockCommand', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('answers after its delay, in the order called, and rejects with the sentence', async () => {
    vi.useFakeTimers();
    resetSimulation();
    const settled: string[] = [];
    const refused = mockCommand('get_state').catch((sentence: unknown) => {
      settled.push(`refused: ${String(sentence)}`);
    });
    const founded = mockCommand('new_game', {
      opts: { club_name: 'A', country: 'Lowlands', difficulty: 'easy', seed: 1 },
    }).then((game) => {
      settled.push(`founded ${(game as GameView).club.name}`);
    });
    await vi.advanceTimersByTimeAsync(89);
    expect(settled).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await Promise.all([refused, founded]);
    expect(settled).toEqual(['refused: No game in progress. Start a new game first.', 'founded A']);
  });

  it('takes a missing argument object as empty', async () => {
    vi.useFakeTimers();
    resetSimulation();
    const reply = mockCommand('scouting');
    await vi.advanceTimersByTimeAsync(90);
    await expect(reply).resolves.toEqual({ balance: 0, scout_cost: 20000, prospects: [] });
  });
});
