import { describe, expect, it } from 'vitest';
import { shareAddress, withoutScheme } from '../../src/screens/system/hostAddresses';

describe('the address to share', () => {
  it.each([
    ['the LAN address before the loopback one', ['http://localhost:8777', 'http://192.168.1.42:8777'], 'http://192.168.1.42:8777'],
    ['the loopback address when it is the only one', ['http://localhost:8777'], 'http://localhost:8777'],
    ['none without addresses', [], undefined],
  ])('%s', (_name, urls, shared) => {
    expect(shareAddress(urls)).toBe(shared);
  });

  it('is named without its scheme', () => {
    expect(withoutScheme('http://192.168.1.42:8777')).toBe('192.168.1.42:8777');
  });
});
