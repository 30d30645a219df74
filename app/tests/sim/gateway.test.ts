import { describe, expect, it } from 'vitest';
import type { AdvanceDayResult, GameView } from '../../src/client/types';
import { dateLabel } from '../../src/sim/calendar';
import { advance, endGateway, freshGame, send } from './helpers';

describe('youth gateway', () => {
  it.each([
    { points: 20, status: 'passed', phase: 'youth_gateway', draft: true, news: 'Gateway cleared!' },
    { points: 19, status: 'failed', phase: 'failed', draft: false, news: 'Gateway failed' },
  ])('ends $status on $points points', ({ points, status, phase, draft, news }) => {
    freshGame();
    const game = endGateway(points);
    expect(game.gateway?.status).toBe(status);
    expect(game.phase).toBe(phase);
    expect(game.founder_draft_available).toBe(draft);
    expect(game.objectives[0].done).toBe(draft);
    expect(game.inbox[0].title).toBe(news);
  });

  it('answers a failed club without changing it', () => {
    freshGame();
    const failed = endGateway(19);
    const reply = send<AdvanceDayResult>('advance_day', { mode: 'day' });
    expect(reply.message).toBe("The club's journey has ended.");
    expect(reply.state).toEqual(failed);
  });

  it('moves a week on when no fixture is left', () => {
    freshGame();
    const cleared = endGateway(20);
    const reply = send<AdvanceDayResult>('advance_day', { mode: 'week' });
    expect(reply.message).toBe('A quiet week of training. No fixtures scheduled.');
    expect(reply.played_match_id).toBeNull();
    expect(reply.state.day).toBe(cleared.day + 7);
  });

  it.each([1, 2, 5])('keeps the gateway record in step with the table after seed %i', (seed) => {
    freshGame({ seed });
    const game = advance(12);
    const gateway = game.gateway!;
    const row = gateway.table.find((r) => r.is_player)!;
    expect(gateway.played).toBe(12);
    expect([gateway.points, gateway.wins, gateway.draws, gateway.losses]).toEqual([
      row.points,
      row.won,
      row.drawn,
      row.lost,
    ]);
    expect(gateway.status).toBe(gateway.points >= 20 ? 'passed' : 'failed');
    expect(game.fixtures.every((f) => f.played && f.home_goals !== null)).toBe(true);
    expect(game.day).toBe(84);
  });

  it('reports each played fixture under its match id', () => {
    freshGame();
    const reply = send<AdvanceDayResult>('advance_day', { mode: 'play' });
    const fixture = reply.state.fixtures.find((f) => f.match_id === reply.played_match_id)!;
    const report = send<{ home_goals: number; away_goals: number; events: { minute: number; kind: string }[] }>(
      'get_match',
      { match_id: reply.played_match_id },
    );
    expect([report.home_goals, report.away_goals]).toEqual([fixture.home_goals, fixture.away_goals]);
    const [ours, theirs] =
      fixture.home_id === 1 ? [report.home_goals, report.away_goals] : [report.away_goals, report.home_goals];
    const outcome = ours > theirs ? 'win' : ours === theirs ? 'draw' : 'loss';
    expect(reply.message).toBe(
      `${fixture.home_name} ${report.home_goals}–${report.away_goals} ${fixture.away_name} — a ${outcome}.`,
    );
    const minutes = report.events.map((e) => e.minute);
    expect(minutes).toEqual([...minutes].sort((a, b) => a - b));
    expect(report.events[0].kind).toBe('kickoff');
    expect(report.events.at(-1)!.kind).toBe('fulltime');
    expect(report.events.filter((e) => e.kind === 'goal')).toHaveLength(report.home_goals + report.away_goals);
  });

  it('leaves the date as preseason until the first fixture', () => {
    const game: GameView = freshGame();
    expect([game.date_label, game.day]).toEqual(['Preseason — Week 0', 0]);
    expect(advance(1).date_label).toBe('Week 1 — Autumn');
  });

  it.each([
    [0, 'Week 0 — Autumn'],
    [27, 'Week 3 — Autumn'],
    [28, 'Week 4 — Winter'],
    [84, 'Week 12 — Summer'],
    [112, 'Week 16 — Autumn'],
  ])('labels day %i as %s', (day, label) => {
    expect(dateLabel(day)).toBe(label);
  });
});
