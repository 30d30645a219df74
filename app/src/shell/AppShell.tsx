import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { api } from '../client/api';
import { isRemote, mode } from '../client/mode';
import type { ClubView } from '../client/types';
import { ScreenRouter } from '../screens/ScreenRouter';
import { NewGameScreen } from '../screens/NewGameScreen';
import { routedScreenKey } from '../screens/routes';
import { useGame } from '../state/GameProvider';
import { ErrorBanner } from '../widgets/ErrorBanner';
import { PageLoading } from '../widgets/PageLoading';
import { usePressedControl } from '../widgets/bannerInSight';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';

export function clubColorVars(club: ClubView) {
  return { '--club-primary': club.primary_color, '--club-secondary': club.secondary_color };
}

// A real backend may already hold a game (a reload, or a host that started
// one); the simulation never does. Answers whether that is known yet: until it
// is, the new-club form must not show, since starting a club there would
// replace the game the backend holds, for every player of it.
function useStartUp(): boolean {
  const { refresh, setSyncOn } = useGame();
  const [known, setKnown] = useState(mode === 'simulated');
  useEffect(() => {
    if (mode === 'simulated') return;
    api
      .getState()
      .then(() => refresh(), () => {})
      .finally(() => setKnown(true));
    if (isRemote) setSyncOn(true);
  }, []);
  return known;
}

// The content column is one scroller for every screen (the page itself on a narrow screen): a
// screen that replaces another opens at its top, while the same screen redrawn (a reply, a poll)
// stays where the player scrolled it. The new-club form counts as a screen of its own, though its
// screen key routes to the dashboard, so a club founded or loaded there opens at its top too.
function useContentScrollPerScreen() {
  const { game, screen } = useGame();
  const content = useRef<HTMLElement>(null);
  const shown = game === null ? 'new-club form' : routedScreenKey(screen);
  useLayoutEffect(() => {
    content.current?.scrollTo(0, 0);
    window.scrollTo(0, 0);
  }, [shown]);
  return content;
}

export function AppShell() {
  const { game, error, setError, toast } = useGame();
  const gameKnown = useStartUp();
  const content = useContentScrollPerScreen();
  const pressed = usePressedControl();

  const toastElement = toast !== null && <div class="toast" role="status">{toast}</div>;

  if (game === null) {
    return (
      <div class="no-game">
        {gameKnown ? <NewGameScreen pressed={pressed} /> : <PageLoading />}
        {toastElement}
      </div>
    );
  }

  return (
    <div class="app-shell" style={clubColorVars(game.club)}>
      <Sidebar />
      <TopBar />
      <main class="content" ref={content}>
        {error !== null && (
          <ErrorBanner error={error} dismiss={() => setError(null)} pressed={pressed} class="content-inner" />
        )}
        <ScreenRouter />
      </main>
      {toastElement}
    </div>
  );
}
