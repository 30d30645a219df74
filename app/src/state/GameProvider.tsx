import { createContext, type ComponentChildren } from 'preact';
import { useCallback, useContext, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { api } from '../client/api';
import { errorText } from '../client/errors';
import type { GameView, LiveMatchView } from '../client/types';
import { readCurrency, writeCurrency, type CurrencyCode } from './currency';
import { newerGame, startSyncPoll } from './syncPoll';

export const toastMs = 3200;

export interface GameContextValue {
  game: GameView | null;
  screen: string;
  loading: boolean;
  error: string | null;
  toast: string | null;
  currency: CurrencyCode;
  focusMatchId: number | null;
  liveMatch: LiveMatchView | null;
  syncOn: boolean;
  setScreen: (screen: string) => void;
  setError: (error: string | null) => void;
  setGame: (game: GameView) => void;
  setCurrency: (currency: CurrencyCode) => void;
  setFocusMatch: (matchId: number | null) => void;
  setLiveMatch: (live: LiveMatchView | null) => void;
  setSyncOn: (on: boolean) => void;
  showToast: (text: string) => void;
  run: (produce: () => Promise<GameView>) => Promise<void>;
  refresh: () => Promise<void>;
}

const GameContext = createContext<GameContextValue | null>(null);

export function GameProvider({ children }: { children: ComponentChildren }) {
  const [game, setGameState] = useState<GameView | null>(null);
  const [screen, setScreen] = useState('new');
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [toast, setToast] = useState<string | null>(null);
  const [currency, setCurrencyState] = useState<CurrencyCode>(() => readCurrency());
  const [focusMatchId, setFocusMatch] = useState<number | null>(null);
  const [liveMatch, setLiveMatchState] = useState<LiveMatchView | null>(null);
  const [syncOn, setSyncOn] = useState(false);

  // The poll reads these at each tick, as they are then.
  const gameRef = useRef(game);
  const loadingRef = useRef(false);
  const liveMatchRef = useRef(liveMatch);
  const toastTimer = useRef<ReturnType<typeof setTimeout>>();

  const setGame = useCallback((next: GameView) => {
    gameRef.current = next;
    setGameState(next);
  }, []);

  const setLiveMatch = useCallback((live: LiveMatchView | null) => {
    liveMatchRef.current = live;
    setLiveMatchState(live);
  }, []);

  const setCurrency = useCallback((code: CurrencyCode) => {
    writeCurrency(code);
    setCurrencyState(code);
  }, []);

  const showToast = useCallback((text: string) => {
    clearTimeout(toastTimer.current);
    setToast(text);
    toastTimer.current = setTimeout(() => setToast(null), toastMs);
  }, []);

  useEffect(() => () => clearTimeout(toastTimer.current), []);

  const run = useCallback(
    async (produce: () => Promise<GameView>) => {
      loadingRef.current = true;
      setLoading(true);
      setError(null);
      try {
        setGame(await produce());
      } catch (rejection) {
        setError(errorText(rejection));
      } finally {
        loadingRef.current = false;
        setLoading(false);
      }
    },
    [setGame],
  );

  const refresh = useCallback(() => run(api.getState), [run]);

  useEffect(() => {
    if (!syncOn) return undefined;
    return startSyncPoll({
      paused: () => liveMatchRef.current !== null || loadingRef.current,
      fetchGame: api.getState,
      onGame: (reply) => {
        const next = newerGame(gameRef.current, reply);
        if (next !== gameRef.current) setGame(next);
      },
    });
  }, [syncOn, setGame]);

  const value = useMemo<GameContextValue>(
    () => ({
      game,
      screen,
      loading,
      error,
      toast,
      currency,
      focusMatchId,
      liveMatch,
      syncOn,
      setScreen,
      setError,
      setGame,
      setCurrency,
      setFocusMatch,
      setLiveMatch,
      setSyncOn,
      showToast,
      run,
      refresh,
    }),
    [game, screen, loading, error, toast, currency, focusMatchId, liveMatch, syncOn,
      setGame, setCurrency, setLiveMatch, showToast, run, refresh],
  );

  return <GameContext.Provider value={value}>{children}</GameContext.Provider>;
}

export function useGame(): GameContextValue {
  const value = useContext(GameContext);
  if (value === null) throw new Error('useGame must be used within GameProvider');
  return value;
}
