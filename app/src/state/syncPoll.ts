import type { GameView } from '../client/types';

export const syncIntervalMs = 3500;

export interface SyncPollHooks {
  /** Read at every tick: true while a live match is open or a run is in flight. */
  paused: () => boolean;
  fetchGame: () => Promise<GameView>;
  onGame: (game: GameView) => void;
}

// Returns the stop function. A reply that arrives after stop is dropped, and a
// failed fetch is ignored until the next tick.
export function startSyncPoll(hooks: SyncPollHooks, intervalMs = syncIntervalMs): () => void {
  let stopped = false;
  const timer = setInterval(() => {
    if (hooks.paused()) return;
    hooks.fetchGame().then(
      (game) => {
        if (!stopped) hooks.onGame(game);
      },
      () => {},
    );
  }, intervalMs);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}

// Keeps the current object when nothing changed, so screens that watch the
// game for changes do not fetch again.
export function newerGame(current: GameView | null, reply: GameView): GameView {
  if (current !== null && JSON.stringify(current) === JSON.stringify(reply)) return current;
  return reply;
}
