import { describe, expect, it } from 'vitest';
import bridge from '../../src/client/bridge.json';
import { detectMode } from '../../src/client/mode';

const withBridge = { [bridge.property]: { invoke: () => Promise.resolve(null) } };

describe('detectMode', () => {
  it.each([
    ['no window', undefined, 'simulated'],
    ['a plain browser', {}, 'simulated'],
    ['the bridge', withBridge, 'desktop'],
    ['the bridge with the remote flag', { ...withBridge, __VELDMARK_REMOTE__: true }, 'desktop'],
    ['the remote flag', { __VELDMARK_REMOTE__: true }, 'remote'],
    ['the flag as the text "true"', { __VELDMARK_REMOTE__: 'true' }, 'simulated'],
    ['the flag as the number 1', { __VELDMARK_REMOTE__: 1 }, 'simulated'],
  ])('%s', (_name, win, expected) => {
    expect(detectMode(win)).toBe(expected);
  });
});
