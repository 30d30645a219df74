/** A source of reals in [0, 1). */
export type Random = () => number;

/** Mulberry32: small, fast and the same in every browser, so a seed always replays the same world. */
export function seededRandom(seed: number): Random {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** The browser's own unseeded source, for what need not replay: new seeds, the scripted match, searches. */
export const browserRandom: Random = () => Math.random();

/** A whole number from lo to hi, both ends included. */
export function draw(random: Random, lo: number, hi: number): number {
  return lo + Math.floor(random() * (hi - lo + 1));
}

export function pick<T>(random: Random, list: readonly T[]): T {
  return list[Math.floor(random() * list.length)];
}
