import { act, cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GameView } from '../../src/client/types';
import { currencyStorageKey } from '../../src/state/currency';
import { GameProvider, toastMs, useGame, type GameContextValue } from '../../src/state/GameProvider';

let page: GameContextValue;

function Probe() {
  page = useGame();
  return <div data-testid="toast">{page.toast ?? ''}</div>;
}

function mount() {
  render(
    <GameProvider>
      <Probe />
    </GameProvider>,
  );
}

const toastText = () => screen.getByTestId('toast').textContent;

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('useGame', () => {
  it('refuses to run outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow('useGame must be used within GameProvider');
  });
});

describe('toasts', () => {
  it('each toast stays for its own full time, a newer one replacing the text', () => {
    mount();
    act(() => page.showToast('Saved'));
    act(() => {
      vi.advanceTimersByTime(2000);
    });
    act(() => page.showToast('Loaded'));
    act(() => {
      vi.advanceTimersByTime(toastMs - 1);
    });
    expect(toastText()).toBe('Loaded');
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(toastText()).toBe('');
  });
});

describe('run', () => {
  it('stores the produced game, and on a failure keeps it and shows the sentence', async () => {
    mount();
    const game = { day: 1 } as unknown as GameView;
    await act(() => page.run(async () => game));
    expect(page.game).toBe(game);
    expect(page.loading).toBe(false);

    await act(() => page.run(() => Promise.reject('No such team')));
    expect(page.game).toBe(game);
    expect(page.error).toBe('No such team');
    expect(page.loading).toBe(false);
  });

  it('shows a generic sentence for a rejection that is neither text nor error', async () => {
    mount();
    await act(() => page.run(() => Promise.reject({ code: 7 })));
    expect(page.error).toBe('Something went wrong.');
  });
});

describe('display currency', () => {
  it('starts from storage and stores a new choice', () => {
    localStorage.setItem(currencyStorageKey, 'USD');
    mount();
    expect(page.currency).toBe('USD');
    act(() => page.setCurrency('GBP'));
    expect(page.currency).toBe('GBP');
    expect(localStorage.getItem(currencyStorageKey)).toBe('GBP');
  });
});
