import { describe, expect, it } from 'vitest';
import { contractStatusPill, expiringWarning, initialOffer, wageFromField } from '../../src/screens/contracts/renewal';

describe('initialOffer', () => {
  it.each([
    [{ wage: 1200, suggested_wage: 900 }, 1200],
    [{ wage: 800, suggested_wage: 2250 }, 2250],
  ])('opens on the larger wage for three years', (row, wage) => {
    expect(initialOffer(row)).toEqual({ wage, years: 3 });
  });
});

describe('wageFromField', () => {
  it.each([
    ['', 0],
    ['2500', 2500],
    ['2500.5', 2501],
    ['2499.4', 2499],
    ['-300', 0],
    ['1e3', 1000],
  ])('%j is %i whole euros', (text, wage) => {
    expect(wageFromField(text)).toBe(wage);
  });
});

describe('contract status', () => {
  it.each([
    ['expiring', 'amber', 'Final year'],
    ['expired', 'red', 'Expired'],
    ['active', 'grey', 'Under contract'],
  ])('%s shows %s "%s"', (status, tone, text) => {
    expect(contractStatusPill(status)).toEqual({ tone, text });
  });

  it.each([
    [[], null],
    [['active'], null],
    [['expiring', 'active'], '⚠ 1 player is in the final year of their deal — renew or risk losing them on a free.'],
    [['expiring', 'expiring', 'expired'], '⚠ 2 players are in the final year of their deal — renew or risk losing them on a free.'],
  ])('warns for %j', (statuses, warning) => {
    expect(expiringWarning(statuses.map((status) => ({ status: status as 'active' })))).toBe(warning);
  });
});
