import { describe, expect, it } from 'vitest';
import type { AdvanceDayResult, FounderDraftPoolView, GameView } from '../../src/client/types';
import { endGateway, freshGame, refusal, send } from './helpers';

function draftedGame(country: string, picks: number, autoBuild: boolean): GameView {
  freshGame({ country });
  endGateway(20);
  const pool = send<FounderDraftPoolView>('founder_draft_pool');
  const chosen = pool.candidates.slice(0, picks).map((c) => c.player_id);
  return send<GameView>('founder_draft_commit', { picks: chosen, auto_build: autoBuild });
}

describe('founder draft', () => {
  it('is refused before the gateway is cleared', () => {
    freshGame();
    expect(refusal('founder_draft_pool')).toBe('Founder draft is not available yet.');
    expect(refusal('founder_draft_commit', { picks: [], auto_build: true })).toBe('Founder draft is not available.');
  });

  it('offers a new pool with new ids on every call', () => {
    freshGame();
    endGateway(20);
    const first = send<FounderDraftPoolView>('founder_draft_pool');
    const second = send<FounderDraftPoolView>('founder_draft_pool');
    expect(first.candidates).toHaveLength(22);
    expect(first.budget).toBe(90000);
    expect(second.candidates[0].player_id).toBe(first.candidates[21].player_id + 1);
  });

  it.each([
    { picks: 3, autoBuild: false, squad: 11 },
    { picks: 14, autoBuild: false, squad: 14 },
    { picks: 0, autoBuild: true, squad: 18 },
  ])('builds $squad senior players from $picks picks (auto $autoBuild)', ({ picks, autoBuild, squad }) => {
    const game = draftedGame('Lowlands', picks, autoBuild);
    expect(game.squads.map((s) => [s.team_id, s.level])).toEqual([
      [1, 'senior'],
      [2, 'u16'],
    ]);
    expect(game.squads[0].players).toHaveLength(squad);
    expect(game.inbox[0].body).toBe(
      `${squad} players sign on. Vardle Athletic take their place in the Lowland Primary Division.`,
    );
  });

  it.each([
    ['Lowlands', 12],
    ['Highmarch', 10],
    ['Ateria', 20],
  ])('enters the %s league of %i teams', (country, size) => {
    const game = draftedGame(country, 0, true);
    expect(game.phase).toBe('senior');
    expect(game.founder_draft_available).toBe(false);
    expect(game.league?.table).toHaveLength(size);
    expect(game.league?.player_position).toBe(1);
    expect(game.fixtures).toHaveLength(size - 1);
    expect(game.fixtures.every((f, i) => (i % 2 === 0) === (f.home_id === 1))).toBe(true);
    expect(game.finance.transfer_budget).toBe(45000);
  });

  it('counts a league fixture in the league table, not the gateway', () => {
    const drafted = draftedGame('Lowlands', 0, true);
    const reply = send<AdvanceDayResult>('advance_day', { mode: 'day' });
    const game = reply.state;
    expect(reply.played_match_id).toBe(7000);
    expect(game.gateway).toEqual(drafted.gateway);
    const user = game.league!.table.findIndex((r) => r.is_player);
    expect(game.league!.player_position).toBe(user + 1);
    expect(game.league!.table.filter((r) => r.played === 1)).toHaveLength(12);
  });
});
