import { useState } from 'preact/hooks';
import { api } from '../client/api';
import { useGame } from '../state/GameProvider';
import { Card } from '../widgets/Card';
import { Spinner } from '../widgets/Spinner';

// A bare start form until the full new-game screen lands; it keeps that
// screen's field label and button text.
export function NewGameScreen() {
  const { error, setError, run, setScreen } = useGame();
  const [clubName, setClubName] = useState('Vardle Athletic');
  const [starting, setStarting] = useState(false);

  async function start() {
    const name = clubName.trim();
    if (name === '') {
      setError('Please give your club a name.');
      return;
    }
    setStarting(true);
    await run(() => api.newGame({ club_name: name, country: '', difficulty: 'medium' }));
    setStarting(false);
    setScreen('dashboard');
  }

  return (
    <div class="content-inner" style={{ maxWidth: 960 }}>
      <h1>Veldmark</h1>
      {error !== null && <div class="error-banner">⚠ {error}</div>}
      <Card title="Identity">
        <div class="field">
          <label for="club-name">Club name</label>
          <input
            id="club-name"
            type="text"
            maxLength={40}
            value={clubName}
            onInput={(event) => setClubName(event.currentTarget.value)}
          />
        </div>
        <button type="button" class="btn primary" disabled={starting} onClick={start}>
          {starting ? <Spinner /> : '★ '}Start Club
        </button>
      </Card>
    </div>
  );
}
