import { describe, expect, it } from 'vitest';
import type { GameView, SaveSlotSummary } from '../../src/client/types';
import { advance, freshGame, refusal, send } from './helpers';

describe('in-memory saves', () => {
  it('loads the game as it was saved, however often it is played on', () => {
    freshGame();
    const saved = advance(1);
    send('save_game', { slot: 'spring' });
    advance(2);
    const loaded = send<GameView>('load_game', { slot: 'spring' });
    expect(loaded).toEqual(saved);
    advance(3);
    expect(send<GameView>('load_game', { slot: 'spring' })).toEqual(saved);
  });

  it('describes each slot and keeps the order of first saving', () => {
    freshGame();
    send('save_game', { slot: 'b' });
    send('save_game', { slot: 'a' });
    const game = advance(1);
    const again = send<SaveSlotSummary>('save_game', { slot: 'b' });
    expect(again).toEqual({
      slot: 'b',
      label: `Vardle Athletic — ${game.date_label}`,
      club_name: 'Vardle Athletic',
      schema_version: 3,
      game_version: '0.1.0-mock',
      day: game.day,
      phase: 'youth_gateway',
    });
    expect(send<SaveSlotSummary[]>('list_saves').map((s) => [s.slot, s.day])).toEqual([
      ['b', game.day],
      ['a', 0],
    ]);
  });

  it('keeps the saves through a new game, which clears the played reports', () => {
    freshGame();
    const first = advance(1);
    send('save_game', { slot: 'one' });
    send('new_game', { opts: { club_name: 'Other Town', country: 'Nordvik', difficulty: 'easy' } });
    expect(refusal('get_match', { match_id: 5000 })).toBe('Match 5000 has not been played.');
    expect(send<GameView>('load_game', { slot: 'one' }).club.name).toBe(first.club.name);
  });

  it('refuses a slot never saved', () => {
    freshGame();
    expect(refusal('load_game', { slot: 'nowhere' })).toBe('No save in slot "nowhere".');
  });
});
