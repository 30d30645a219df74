import { AppShell } from './shell/AppShell';
import { GameProvider } from './state/GameProvider';

// No StrictMode: its doubled effects would send commands twice, and some
// commands change the game.
export function App() {
  return (
    <GameProvider>
      <AppShell />
    </GameProvider>
  );
}
