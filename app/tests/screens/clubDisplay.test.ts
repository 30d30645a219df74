import { describe, expect, it } from 'vitest';
import type { FixtureView } from '../../src/client/types';
import { gatewayPercent, gatewayTargetText } from '../../src/screens/competition/gateway';
import { goalDifferenceText, ordinalSuffix } from '../../src/screens/competition/standings';
import { nextFixture, recentResults } from '../../src/screens/dashboard/fixtures';
import { affordable, facilityButtonTitle } from '../../src/screens/facilities/upgrades';
import { conditionTone, weeksOut } from '../../src/screens/squad/fitness';
import { focusToast } from '../../src/screens/training/focuses';

describe('ordinalSuffix', () => {
  it.each([
    [[1, 21, 101], 'st'],
    [[2, 22], 'nd'],
    [[3, 23], 'rd'],
    [[4, 11, 12, 13, 20, 111], 'th'],
  ])('%j take "%s"', (places, suffix) => {
    for (const n of places) expect(ordinalSuffix(n)).toBe(suffix);
  });
});

describe('standings texts', () => {
  it.each([
    [0, '0'],
    [5, '+5'],
    [-3, '-3'],
  ])('goal difference %i shows %s', (gd, text) => {
    expect(goalDifferenceText(gd)).toBe(text);
  });

  it.each([
    [17, 18, '1 more points needed', (17 / 18) * 100],
    [18, 18, 'Target reached!', 100],
    [25, 18, 'Target reached!', 100],
  ])('%i of %i points', (points, target, text, percent) => {
    expect(gatewayTargetText(points, target)).toBe(text);
    expect(gatewayPercent({ points, points_target: target })).toBeCloseTo(percent);
  });
});

describe('fixture lists', () => {
  const fixture = (match_id: number, played: boolean) => ({ match_id, played, is_player: true }) as FixtureView;

  it('take the first unplayed fixture as the next one, and none when all are played', () => {
    expect(nextFixture([fixture(1, true), fixture(2, false), fixture(3, false)])?.match_id).toBe(2);
    expect(nextFixture([fixture(1, true)])).toBeUndefined();
  });

  it('show the last three results, latest first', () => {
    const fixtures = [1, 2, 3, 4, 5].map((id) => fixture(id, true)).concat(fixture(6, false));
    expect(recentResults(fixtures).map((f) => f.match_id)).toEqual([5, 4, 3]);
    expect(recentResults([fixture(1, false)])).toEqual([]);
  });
});

describe('squad fitness', () => {
  it.each([
    [80, 'green'],
    [79, 'amber'],
    [60, 'amber'],
    [59, 'red'],
  ])('condition %i is %s', (condition, tone) => {
    expect(conditionTone(condition)).toBe(tone);
  });

  it.each([
    [3, 1],
    [10, 1],
    [11, 2],
    [null, 1],
  ])('%s days out reads ~%i weeks', (days, weeks) => {
    expect(weeksOut(days)).toBe(weeks);
  });
});

describe('upgrade buttons', () => {
  it.each([
    [null, 1_000_000, false, 'Maxed out'],
    [200_000, 199_999, false, 'Not enough funds'],
    [200_000, 200_000, true, 'Upgrade'],
  ])('cost %s with balance %i', (cost, balance, canPay, title) => {
    expect(affordable(cost, balance)).toBe(canPay);
    expect(facilityButtonTitle(cost === null, canPay)).toBe(title);
  });
});

describe('training toasts', () => {
  it('spells the focus key with spaces', () => {
    expect(focusToast('youth_development')).toBe('Training focus set to youth development.');
  });
});
