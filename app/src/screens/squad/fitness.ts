import type { PillTone } from '../../widgets/Pill';

export function conditionTone(condition: number): PillTone {
  if (condition >= 80) return 'green';
  if (condition >= 60) return 'amber';
  return 'red';
}

/** Weeks until an injured player returns, never shown as less than one. */
export function weeksOut(returnInDays: number | null): number {
  return Math.max(1, Math.round((returnInDays ?? 0) / 7));
}
