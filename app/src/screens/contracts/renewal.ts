import type { ContractRowView, ContractStatusKey } from '../../client/types';
import type { PillTone } from '../../widgets/Pill';

export const renewalYears = [1, 2, 3, 4] as const;

/** The editor opens on the better of the current wage and what the player asks, for three years. */
export function initialOffer(row: Pick<ContractRowView, 'wage' | 'suggested_wage'>): { wage: number; years: number } {
  return { wage: Math.max(row.wage, row.suggested_wage), years: 3 };
}

/** The wage field's text as whole euros: an empty or unreadable field is 0, fractions are rounded. */
export function wageFromField(text: string): number {
  const value = Number(text);
  return Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;
}

export function contractStatusPill(status: ContractStatusKey | string): { tone: PillTone; text: string } {
  if (status === 'expiring') return { tone: 'amber', text: 'Final year' };
  if (status === 'expired') return { tone: 'red', text: 'Expired' };
  return { tone: 'grey', text: 'Under contract' };
}

/** The warning over the table, or null when no contract is in its final year. */
export function expiringWarning(rows: readonly Pick<ContractRowView, 'status'>[]): string | null {
  const count = rows.filter((row) => row.status === 'expiring').length;
  if (count === 0) return null;
  const who = count === 1 ? 'player is' : 'players are';
  return `⚠ ${count} ${who} in the final year of their deal — renew or risk losing them on a free.`;
}
