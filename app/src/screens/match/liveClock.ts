import { errorText } from '../../client/errors';
import type { LiveMatchView } from '../../client/types';
import { createMatchClock, type MatchClock } from './matchClock';

export const liveFullTime = 90;
export const halfTime = 45;

export interface LiveClockHooks {
  simTo: (minute: number) => Promise<LiveMatchView>;
  /** Read at every step request: whether the live view shown is already finished. */
  viewFinished: () => boolean;
  onClock: (minute: number) => void;
  onView: (view: LiveMatchView) => void;
  onStepError: (text: string) => void;
}

export interface LiveClock {
  readonly clock: MatchClock;
  readonly closed: boolean;
  requestStep: (minute: number) => void;
  /** Marks the finish as started and stops the clock; false when it already started or the viewer closed. */
  beginFinish: () => boolean;
  finishFailed: () => void;
  close: () => void;
}

/**
 * The live viewer's clock: it runs in real time and asks the backend to play up to the
 * minute it shows. Only one sim_to is ever in flight; a minute passed meanwhile is covered
 * by the next request, since the backend plays every minute up to its target. Once closed,
 * every later reply is dropped.
 */
export function createLiveClock(hooks: LiveClockHooks): LiveClock {
  let highest = 0;
  let inFlight = false;
  let finishStarted = false;
  let closed = false;

  function requestStep(minute: number) {
    if (inFlight || closed || finishStarted) return;
    const target = Math.min(liveFullTime, minute);
    if (target <= highest || hooks.viewFinished()) return;
    inFlight = true;
    hooks
      .simTo(target)
      .then(
        (view) => {
          if (closed) return;
          highest = Math.max(highest, view.minute, target);
          hooks.onView(view);
        },
        (rejection) => {
          if (!closed) hooks.onStepError(errorText(rejection));
        },
      )
      .finally(() => {
        inFlight = false;
      });
  }

  const clock = createMatchClock(liveFullTime, (minute) => {
    hooks.onClock(minute);
    requestStep(Math.ceil(minute));
  });

  return {
    clock,
    get closed() {
      return closed;
    },
    requestStep,
    beginFinish() {
      if (finishStarted || closed) return false;
      finishStarted = true;
      clock.stop();
      return true;
    },
    finishFailed() {
      finishStarted = false;
    },
    close() {
      closed = true;
      clock.stop();
    },
  };
}
