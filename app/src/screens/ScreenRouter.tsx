import { useGame } from '../state/GameProvider';
import { routedScreenKey, screenRoutes } from './routes';

export function ScreenRouter() {
  const { screen } = useGame();
  const key = routedScreenKey(screen);
  const Screen = screenRoutes[key];
  return <Screen key={key} />;
}
