import { describe, expect, it } from 'vitest';
import type { ProspectView, TransferTargetView } from '../../src/client/types';
import { canBidFor, typedEuros } from '../../src/screens/market/BidEditor';
import { signTitle } from '../../src/screens/market/ScoutingScreen';

describe('bids', () => {
  it.each([
    [300000, 100000, true],
    [300001, 100000, false],
    [0, 0, true],
  ])('a target worth %i on a budget of %i can be bid for: %s', (value, budget, allowed) => {
    expect(canBidFor({ value } as TransferTargetView, budget)).toBe(allowed);
  });

  it.each([
    ['', 0],
    ['250000', 250000],
    ['1234.6', 1235],
    ['-50', 0],
    ['abc', 0],
  ])('a fee typed as "%s" holds %i euros', (typed, euros) => {
    expect(typedEuros(typed)).toBe(euros);
  });
});

describe('signing a prospect', () => {
  it.each([
    [{ can_sign: false, asking_fee: 0 }, 1e9, 'Sign senior players after the Founder Draft'],
    [{ can_sign: true, asking_fee: 50000 }, 49999, 'Not enough funds'],
    [{ can_sign: true, asking_fee: 50000 }, 50000, 'Sign this player'],
  ])('%o on a balance of %i: %s', (prospect, balance, title) => {
    expect(signTitle(prospect as ProspectView, balance)).toBe(title);
  });
});
