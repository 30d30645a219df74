import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GameView } from '../../src/client/types';
import { newerGame, startSyncPoll, syncIntervalMs } from '../../src/state/syncPoll';

const view = (day: number) => ({ day, date_label: `Week ${day}` }) as unknown as GameView;

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('startSyncPoll', () => {
  it('asks every interval and skips the ticks that fall while paused', async () => {
    let paused = false;
    const fetchGame = vi.fn(async () => view(1));
    const onGame = vi.fn();
    const stop = startSyncPoll({ paused: () => paused, fetchGame, onGame });

    await vi.advanceTimersByTimeAsync(syncIntervalMs - 1);
    expect(fetchGame).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchGame).toHaveBeenCalledTimes(1);
    expect(onGame).toHaveBeenCalledTimes(1);

    paused = true;
    await vi.advanceTimersByTimeAsync(2 * syncIntervalMs);
    expect(fetchGame).toHaveBeenCalledTimes(1);

    paused = false;
    await vi.advanceTimersByTimeAsync(syncIntervalMs);
    expect(fetchGame).toHaveBeenCalledTimes(2);
    stop();
  });

  it('drops a reply that arrives after it was stopped, and sends nothing more', async () => {
    let answer: (game: GameView) => void = () => {};
    const fetchGame = vi.fn(() => new Promise<GameView>((resolve) => (answer = resolve)));
    const onGame = vi.fn();
    const stop = startSyncPoll({ paused: () => false, fetchGame, onGame });

    await vi.advanceTimersByTimeAsync(syncIntervalMs);
    stop();
    answer(view(2));
    await vi.advanceTimersByTimeAsync(3 * syncIntervalMs);
    expect(onGame).not.toHaveBeenCalled();
    expect(fetchGame).toHaveBeenCalledTimes(1);
  });

  it('keeps polling after a failed request', async () => {
    const fetchGame = vi.fn().mockRejectedValueOnce('No game in progress').mockResolvedValue(view(3));
    const onGame = vi.fn();
    const stop = startSyncPoll({ paused: () => false, fetchGame, onGame });

    await vi.advanceTimersByTimeAsync(2 * syncIntervalMs);
    expect(onGame).toHaveBeenCalledTimes(1);
    expect(onGame).toHaveBeenCalledWith(view(3));
    stop();
  });
});

describe('newerGame', () => {
  it('keeps the current object when the reply has the same text', () => {
    const current = view(4);
    expect(newerGame(current, view(4))).toBe(current);
  });

  it.each([
    ['a changed reply', view(4), view(5)],
    ['no current game', null, view(5)],
  ])('takes the reply for %s', (_name, current, reply) => {
    expect(newerGame(current, reply)).toBe(reply);
  });
});
