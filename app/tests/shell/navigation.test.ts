import { describe, expect, it } from 'vitest';
import { visibleNavEntries } from '../../src/shell/navItems';
import { routedScreenKey } from '../../src/screens/routes';

const keys = (draftAvailable: boolean, phase: string) => visibleNavEntries(draftAvailable, phase).map((entry) => entry.key);

describe('visibleNavEntries', () => {
  it.each([
    ['during the youth gateway', false, 'youth_gateway', true],
    ['once the draft is open', true, 'youth_gateway', true],
    ['in the senior phase after the draft', false, 'senior', false],
    ['after the gateway failed', false, 'failed', false],
  ])('%s the draft entry shows: %s', (_name, draftAvailable, phase, shown) => {
    expect(keys(draftAvailable, phase).includes('draft')).toBe(shown);
  });

  it('places each section caption once, before its first entry', () => {
    const captions = visibleNavEntries(false, 'senior')
      .filter((entry) => entry.caption !== undefined)
      .map((entry) => [entry.caption, entry.key]);
    expect(captions).toEqual([
      ['Club', 'dashboard'],
      ['Season', 'match'],
      ['System', 'playtogether'],
    ]);
  });
});

describe('routedScreenKey', () => {
  it.each([
    ['squad', 'squad'],
    ['new', 'dashboard'],
    ['nowhere', 'dashboard'],
    ['constructor', 'dashboard'],
  ])('%s routes to %s', (screen, expected) => {
    expect(routedScreenKey(screen)).toBe(expected);
  });
});
