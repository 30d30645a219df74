import { describe, expect, it } from 'vitest';
import type { GameView } from '../../src/client/types';
import { draw, seededRandom } from '../../src/sim/random';
import { freshGame, send } from './helpers';

function world(game: GameView) {
  return {
    city: game.club.city,
    squad: game.squads[0].players,
    rivals: game.gateway?.table.map((row) => row.name),
    colors: game.fixtures.map((f) => [f.home_color, f.away_color]),
  };
}

describe('seeded simulation', () => {
  it('founds the same world from the same seed on a fresh page', () => {
    const first = world(freshGame({ seed: 7 }));
    expect(world(freshGame({ seed: 7 }))).toEqual(first);
    expect(world(freshGame({ seed: 8 }))).not.toEqual(first);
  });

  it('plays the same gateway season from the same seed', () => {
    const season = () => {
      freshGame({ seed: 99 });
      const results = Array.from(
        { length: 12 },
        () => send<{ message: string }>('advance_day', { mode: 'day' }).message,
      );
      return { results, state: send<GameView>('get_state') };
    };
    expect(season()).toEqual(season());
  });

  it('keeps generated players within their ranges', () => {
    const youth = freshGame({ seed: 3 }).squads[0].players;
    expect(youth).toHaveLength(18);
    expect(youth.map((p) => p.id)).toEqual(Array.from({ length: 18 }, (_, i) => 1001 + i));
    for (const player of youth) {
      expect(player.overall).toBeGreaterThanOrEqual(38);
      expect(player.overall).toBeLessThanOrEqual(62);
      expect(player.age).toBeGreaterThanOrEqual(14);
      expect(player.age).toBeLessThanOrEqual(16);
    }
  });

  it.each([
    ['medium', false],
    ['hard', true],
  ])('on %s hides gated values: %s', (difficulty, hidden) => {
    const players = freshGame({ difficulty: difficulty as GameView['difficulty'] }).squads[0].players;
    expect(players.every((p) => (p.potential === null) === hidden && (p.morale === null) === hidden)).toBe(true);
    if (hidden) expect(players.some((p) => p.distinct_talent)).toBe(false);
  });

  it('draws whole numbers covering both ends of a range', () => {
    const random = seededRandom(5);
    const seen = new Set(Array.from({ length: 500 }, () => draw(random, -2, 2)));
    expect([...seen].sort()).toEqual([-1, -2, 0, 1, 2]);
  });
});
