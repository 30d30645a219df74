import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveMatchView } from '../../src/client/types';
import { createLiveClock, type LiveClock } from '../../src/screens/match/liveClock';

/** A backend that answers sim_to after a delay, as far as the minute asked or a minute already played. */
function slowBackend(replyMs: number, playedTo = 0) {
  const requests: number[] = [];
  let inFlight = 0;
  let mostInFlight = 0;
  let failNext = false;
  const simTo = (minute: number) => {
    requests.push(minute);
    inFlight += 1;
    mostInFlight = Math.max(mostInFlight, inFlight);
    return new Promise<LiveMatchView>((resolve, reject) => {
      setTimeout(() => {
        inFlight -= 1;
        if (failNext) {
          failNext = false;
          reject('No match is in progress.');
          return;
        }
        playedTo = Math.max(playedTo, minute);
        resolve({ minute: playedTo, finished: playedTo >= 90 } as LiveMatchView);
      }, replyMs);
    });
  };
  return {
    simTo,
    requests,
    mostInFlight: () => mostInFlight,
    failOnce: () => {
      failNext = true;
    },
  };
}

function liveClock(backend: ReturnType<typeof slowBackend>) {
  const seen = { clock: 0, views: [] as LiveMatchView[], errors: [] as string[] };
  const live = createLiveClock({
    simTo: backend.simTo,
    viewFinished: () => seen.views.at(-1)?.finished ?? false,
    onClock: (minute) => {
      seen.clock = minute;
    },
    onView: (view) => seen.views.push(view),
    onStepError: (text) => seen.errors.push(text),
  });
  return { live, seen };
}

const wholeMatchMs = 30000;
let running: LiveClock | undefined;

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  running?.close();
  running = undefined;
  vi.useRealTimers();
});

describe('live clock', () => {
  it.each([
    { speed: 1, replyMs: 40 },
    { speed: 2, replyMs: 40 },
    { speed: 4, replyMs: 40 },
    { speed: 4, replyMs: 300 },
  ])('at speed $speed with replies after $replyMs ms it plays the match in 30 s / speed, one step at a time', async ({ speed, replyMs }) => {
    const backend = slowBackend(replyMs);
    const { live, seen } = liveClock(backend);
    running = live;
    live.clock.start(speed);

    await vi.advanceTimersByTimeAsync(wholeMatchMs / speed - 400);
    expect(seen.clock).toBeLessThan(90);
    await vi.advanceTimersByTimeAsync(400 + replyMs + 50);
    expect(seen.clock).toBe(90);
    expect(live.clock.running).toBe(false);

    expect(backend.mostInFlight()).toBe(1);
    for (let i = 1; i < backend.requests.length; i++) {
      expect(backend.requests[i]).toBeGreaterThan(backend.requests[i - 1]);
    }
    if (replyMs * speed < wholeMatchMs / 90) {
      expect(backend.requests).toEqual(Array.from({ length: 90 }, (_, i) => i + 1));
      expect(seen.views.at(-1)?.finished).toBe(true);
    } else {
      // Slow replies skip minutes; the last ones are left to the finish.
      expect(backend.requests.length).toBeLessThan(60);
      expect(backend.requests.at(-1)).toBeGreaterThan(80);
    }
  });

  it('stands still while paused and resumes from where it stopped', async () => {
    const backend = slowBackend(20);
    const { live, seen } = liveClock(backend);
    running = live;
    live.clock.start(1);
    await vi.advanceTimersByTimeAsync(10000);
    live.clock.stop();
    const pausedAt = seen.clock;
    const asked = backend.requests.length;
    expect(pausedAt).toBeCloseTo(30, 0);

    await vi.advanceTimersByTimeAsync(10000);
    expect(seen.clock).toBe(pausedAt);
    expect(backend.requests.length).toBe(asked);

    live.clock.start(1);
    await vi.advanceTimersByTimeAsync(20);
    expect(seen.clock - pausedAt).toBeLessThan(0.1);
  });

  it('on a match already played to minute 30, asks for minute 31 only once the clock passes 30', async () => {
    const backend = slowBackend(20, 30);
    const { live, seen } = liveClock(backend);
    running = live;
    live.clock.start(4);
    await vi.advanceTimersByTimeAsync(2400);
    expect(seen.clock).toBeLessThan(30);
    expect(backend.requests).toEqual([1]);
    expect(seen.views[0].minute).toBe(30);
    await vi.advanceTimersByTimeAsync(200);
    expect(seen.clock).toBeGreaterThan(30);
    expect(backend.requests.slice(0, 2)).toEqual([1, 31]);
  });

  it('shows a failed step and asks for it again on a later frame', async () => {
    const backend = slowBackend(20);
    const { live, seen } = liveClock(backend);
    running = live;
    backend.failOnce();
    live.clock.start(1);
    await vi.advanceTimersByTimeAsync(400);
    expect(seen.errors).toEqual(['No match is in progress.']);
    expect(backend.requests.slice(0, 2)).toEqual([1, 1]);
  });

  it('drops every reply after closing and sends nothing more', async () => {
    const backend = slowBackend(200);
    const { live, seen } = liveClock(backend);
    live.clock.start(1);
    await vi.advanceTimersByTimeAsync(100);
    expect(backend.requests).toEqual([1]);
    live.close();
    await vi.advanceTimersByTimeAsync(5000);
    expect(seen.views).toEqual([]);
    expect(backend.requests).toEqual([1]);
    expect(live.beginFinish()).toBe(false);
  });

  it('starts the finish once, stopping the clock, and again only after a failure', async () => {
    const backend = slowBackend(20);
    const { live } = liveClock(backend);
    running = live;
    live.clock.start(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(live.beginFinish()).toBe(true);
    expect(live.clock.running).toBe(false);
    expect(live.beginFinish()).toBe(false);
    const asked = backend.requests.length;
    live.requestStep(90);
    expect(backend.requests.length).toBe(asked);
    live.finishFailed();
    expect(live.beginFinish()).toBe(true);
  });
});
