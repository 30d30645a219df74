import { afterEach, describe, expect, it, vi } from 'vitest';
import type {
  ContractsView,
  DealResult,
  GameView,
  ScoutReportView,
  ScoutingView,
  TransferMarketView,
} from '../../src/client/types';
import { editGame, endGateway, freshGame, send } from './helpers';

function seniorGame(): GameView {
  freshGame();
  endGateway(20);
  return send<GameView>('founder_draft_commit', { picks: [], auto_build: true });
}

function balance(): number {
  return send<GameView>('get_state').finance.balance;
}

describe('scouting', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it.each([
    { searches: 3, listed: 15, firstId: 900001 },
    { searches: 6, listed: 24, firstId: 900007 },
  ])('keeps $listed prospects after $searches searches', ({ searches, listed, firstId }) => {
    freshGame();
    let view = send<ScoutingView>('scouting');
    for (let i = 0; i < searches; i++) view = send<ScoutingView>('scout_search', { focus: 'domestic' });
    expect(view.prospects).toHaveLength(listed);
    expect(view.prospects[0].player_id).toBe(firstId);
    expect(view.balance).toBe(250000 - searches * 20000);
    expect(send<ScoutingView>('scouting')).toEqual(view);
  });

  it.each([
    {
      focus: 'youth',
      phase: 'youth_gateway',
      ages: [15, 17],
      fee: 3000 + 300 * 62,
      note: 'CM · high upside',
      canSign: true,
    },
    {
      focus: 'bargains',
      phase: 'youth_gateway',
      ages: [28, 33],
      fee: 3000 * 62,
      note: 'CM · prime years',
      canSign: false,
    },
    { focus: 'domestic', phase: 'senior', ages: [20, 29], fee: 3000 * 62, note: 'CM · prime years', canSign: true },
  ])('finds $focus prospects in the $phase phase', ({ focus, phase, ages, fee, note, canSign }) => {
    if (phase === 'senior') seniorGame();
    else freshGame();
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const prospect = send<ScoutingView>('scout_search', { focus }).prospects[0];
    expect(prospect.age).toBeGreaterThanOrEqual(ages[0]);
    expect(prospect.age).toBeLessThanOrEqual(ages[1]);
    expect(prospect).toMatchObject({
      name: 'Prospect 1',
      overall: 62,
      position: 'CM',
      current_estimate: '58-66',
      potential_estimate: '62-77',
      asking_fee: fee,
      asking_wage: 200 + 40 * 62,
      note,
      can_sign: canSign,
    });
  });

  it('signs a listed prospect for its fee and ignores an unknown one', () => {
    freshGame();
    const [prospect] = send<ScoutingView>('scout_search', { focus: 'youth' }).prospects;
    const before = balance();
    expect(send<GameView>('sign_player', { player_id: 1 }).finance.balance).toBe(before);
    expect(send<GameView>('sign_player', { player_id: prospect.player_id }).finance.balance).toBe(
      before - prospect.asking_fee,
    );
    expect(send<ScoutingView>('scouting').prospects).toHaveLength(4);
  });

  it.each([
    { difficulty: 'easy', confidence: [80, 95], width: 4 },
    { difficulty: 'medium', confidence: [60, 85], width: 6 },
    { difficulty: 'hard', confidence: [40, 70], width: 12 },
  ] as const)('reports on a player on $difficulty', ({ difficulty, confidence, width }) => {
    const player = freshGame({ difficulty }).squads[0].players[0];
    const report = send<ScoutReportView>('scout_player', { player_id: player.id });
    const [lo, hi] = report.current_estimate.split('–').map(Number);
    expect(hi - lo).toBe(width);
    expect(lo).toBeLessThanOrEqual(player.overall);
    expect(hi).toBeGreaterThanOrEqual(player.overall);
    expect(report.confidence).toBeGreaterThanOrEqual(confidence[0]);
    expect(report.confidence).toBeLessThanOrEqual(confidence[1]);
    expect(report.position_fit).toBe(`Natural ${player.position}`);
  });
});

describe('transfer market', () => {
  it('lists no offers before the club is senior', () => {
    freshGame();
    const market = send<TransferMarketView>('transfer_market');
    expect(market.incoming).toEqual([]);
    expect(market.targets.map((t) => t.player_id)).toEqual(Array.from({ length: 16 }, (_, i) => 800000 + i));
    expect(market.budget).toBe(250000);
  });

  it('renews its two offers for the first two players once both are answered', () => {
    const game = seniorGame();
    const [first, second] = game.squads[0].players;
    const market = send<TransferMarketView>('transfer_market');
    expect(market.incoming.map((o) => [o.player_id, o.fee, o.value])).toEqual([
      [first.id, (first.overall - 40) ** 2 * 4200, (first.overall - 40) ** 2 * 4000],
      [second.id, (second.overall - 40) ** 2 * 4200, (second.overall - 40) ** 2 * 4000],
    ]);
    expect(send<TransferMarketView>('transfer_market').incoming).toEqual(market.incoming);

    const sale = send<DealResult>('accept_offer', { offer_id: market.incoming[0].offer_id });
    expect([sale.accepted, sale.message]).toEqual([true, `Sold ${first.name}.`]);
    expect(sale.state.finance.balance).toBe(game.finance.balance + market.incoming[0].fee);
    send('reject_offer', { offer_id: market.incoming[1].offer_id });

    const renewed = send<TransferMarketView>('transfer_market').incoming;
    expect(renewed.map((o) => o.player_id)).toEqual([first.id, second.id]);
    expect(renewed[0].offer_id).toBe(market.incoming[1].offer_id + 1);
  });

  it('sells nothing for an offer that no longer stands', () => {
    seniorGame();
    const before = balance();
    const deal = send<DealResult>('accept_offer', { offer_id: 1 });
    expect([deal.accepted, deal.message, deal.state.finance.balance]).toEqual([
      false,
      'That offer no longer stands.',
      before,
    ]);
  });

  it.each([
    { fee: 125000.4, paid: 125000 },
    { fee: 99999.5, paid: 100000 },
  ])('agrees a bid of $fee for $paid whole euros', ({ fee, paid }) => {
    freshGame();
    const deal = send<DealResult>('make_offer', { player_id: 800003, fee });
    expect([deal.accepted, deal.message, deal.state.finance.balance]).toEqual([true, 'Deal agreed.', 250000 - paid]);
  });
});

describe('contracts', () => {
  it.each([
    { difficulty: 'easy', desired: 400, mood: 'Open to staying' },
    { difficulty: 'medium', desired: null, mood: 'Open to staying' },
    { difficulty: 'hard', desired: null, mood: null },
  ] as const)('lists every player as expiring on $difficulty', ({ difficulty, desired, mood }) => {
    const players = freshGame({ difficulty }).squads[0].players;
    const rows = send<ContractsView>('contracts').rows;
    expect(rows.map((r) => r.player_id)).toEqual(players.map((p) => p.id));
    const wage = 400 + 30 * players[0].overall;
    expect(rows[0]).toMatchObject({ wage, suggested_wage: wage, status: 'expiring', renewable: true, mood });
    expect(rows[0].desired_wage).toBe(desired === null ? null : wage + desired);
  });

  it.each([
    { wage: 400, accepted: true },
    { wage: 399.5, accepted: true },
    { wage: 399.4, accepted: false },
  ])('answers a renewal at $wage: accepted $accepted, changing nothing', ({ wage, accepted }) => {
    const game = freshGame();
    const deal = send<DealResult>('offer_renewal', { player_id: game.squads[0].players[0].id, years: 2, wage });
    expect(deal.accepted).toBe(accepted);
    expect(deal.message).toBe(accepted ? 'Player accepted the terms.' : 'Player rejected the offer.');
    expect(deal.state).toEqual(game);
  });
});

describe('club upgrades', () => {
  it('raises a facility to its top level, then stops', () => {
    freshGame();
    editGame((game) => {
      game.finance.balance = 3_000_000;
    });
    const costs = Array.from({ length: 5 }, () => send<GameView>('upgrade_facility', { kind: 'medical_centre' }));
    expect(costs.map((g) => [g.facilities[2].level, g.facilities[2].upgrade_cost])).toEqual([
      [2, 450000],
      [3, 800000],
      [4, 1250000],
      [5, null],
      [5, null],
    ]);
    expect(costs[4].finance.balance).toBe(3_000_000 - 200000 - 450000 - 800000 - 1250000);
  });

  it.each([
    { what: 'an unknown kind', kind: 'helipad', money: 10_000_000 },
    { what: 'a cost above the balance', kind: 'training_pitches', money: 449_999 },
  ])('changes nothing for $what', ({ kind, money }) => {
    freshGame();
    const before = editGame((game) => {
      game.finance.balance = money;
    });
    expect(send<GameView>('upgrade_facility', { kind })).toEqual(before);
  });

  it('expands the stadium until its capacity reaches 60000', () => {
    freshGame();
    editGame((game) => {
      game.finance.balance = 100_000_000;
    });
    const steps = Array.from({ length: 5 }, () => send<GameView>('upgrade_stadium').club.stadium!);
    expect(steps.map((s) => [s.capacity, s.quality, s.upgrade_cost])).toEqual([
      [4500, 30, 3600000],
      [11250, 38, 10800000],
      [28125, 46, 32400000],
      [70313, 54, null],
      [70313, 54, null],
    ]);
  });

  it('keeps the stadium as it is when the balance falls short', () => {
    const before = freshGame();
    expect(send<GameView>('upgrade_stadium')).toEqual(before);
  });
});
