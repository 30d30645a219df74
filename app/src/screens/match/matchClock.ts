import { startFrameLoop } from './frameLoop';

/** A whole match, whatever its length, lasts this long at speed 1. */
export const matchRealMs = 30000;
export const playbackSpeeds = [1, 2, 4] as const;
export type PlaybackSpeed = (typeof playbackSpeeds)[number];

export interface MatchClock {
  /** Match minutes as a real number, from 0 to full time. */
  readonly minute: number;
  readonly running: boolean;
  set(minute: number): void;
  /** (Re)starts the frame loop at the speed given; it stops by itself at full time. */
  start(speed: number): void;
  stop(): void;
}

export function createMatchClock(fullTime: number, onFrame: (minute: number) => void): MatchClock {
  const msPerMinute = matchRealMs / fullTime;
  let minute = 0;
  let stopLoop: (() => void) | null = null;

  function stop() {
    stopLoop?.();
    stopLoop = null;
  }

  return {
    get minute() {
      return minute;
    },
    get running() {
      return stopLoop !== null;
    },
    set(value) {
      minute = value;
    },
    start(speed) {
      stop();
      stopLoop = startFrameLoop((elapsedMs) => {
        minute = Math.min(fullTime, minute + (elapsedMs / msPerMinute) * speed);
        if (minute >= fullTime) stop();
        onFrame(minute);
      });
    },
    stop,
  };
}
