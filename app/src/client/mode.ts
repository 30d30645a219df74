import bridge from './bridge.json';

export type Mode = 'desktop' | 'remote' | 'simulated';

// The desktop shell injects its bridge before the page's script runs, and
// the game's own server marks the index page it serves with the remote flag.
// Only the boolean true counts as the flag, never a text or a number.
export function detectMode(win: object | undefined): Mode {
  if (win === undefined) return 'simulated';
  if (bridge.property in win) return 'desktop';
  if ((win as { __VELDMARK_REMOTE__?: unknown }).__VELDMARK_REMOTE__ === true) return 'remote';
  return 'simulated';
}

export const mode: Mode = detectMode(typeof window === 'undefined' ? undefined : window);
export const isDesktop = mode === 'desktop';
export const isRemote = mode === 'remote';
