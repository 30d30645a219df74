import type { PillTone } from '../Pill';

export type RatingTone = Extract<PillTone, 'green' | 'blue' | 'amber' | 'red'>;
export type FitnessTone = Extract<PillTone, 'green' | 'amber' | 'red'>;

export function ratingTone(rating: number): RatingTone {
  if (rating >= 7.5) return 'green';
  if (rating >= 6.5) return 'blue';
  if (rating >= 5.5) return 'amber';
  return 'red';
}

export function fitnessTone(condition: number): FitnessTone {
  if (condition >= 75) return 'green';
  if (condition >= 55) return 'amber';
  return 'red';
}

const kindLabels: Readonly<Record<string, string>> = {
  booking: '🟨 yellow',
  redcard: '🟥 red',
};

/** Cards get a coloured label; every other kind is shown as the backend names it. */
export function eventKindLabel(kind: string): string {
  return Object.hasOwn(kindLabels, kind) ? kindLabels[kind] : kind;
}

/** The three event kinds that carry a style of their own in the feed. */
export function eventKindClass(kind: string): string | undefined {
  return kind === 'goal' || kind === 'booking' || kind === 'redcard' ? kind : undefined;
}
