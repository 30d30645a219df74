import { useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { GameView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { Card, PageHead } from '../../widgets/Card';
import { delegationToast, focusToast, trainingFocuses } from './focuses';

export function TrainingScreen() {
  const { game, setGame, showToast, setError } = useGame();
  const [busy, setBusy] = useState(false);
  if (!game) return null;
  const delegated = game.training_delegated;

  async function send(request: () => Promise<GameView>, toast: (reply: GameView) => string) {
    setBusy(true);
    setError(null);
    try {
      const reply = await request();
      setGame(reply);
      showToast(toast(reply));
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div class="content-inner">
      <PageHead title="Training" sub="Choose a weekly focus for the squad." />
      <div class="mb">
        <Card title="Delegation">
          <div class="row spread">
            <div>
              <div class="strong">Delegate training to staff</div>
              <div class="faint caption-md">Let your coaching staff auto-manage the weekly focus.</div>
            </div>
            <button
              type="button"
              class={delegated ? 'switch on' : 'switch'}
              aria-pressed={delegated}
              disabled={busy}
              onClick={() =>
                send(
                  () => api.setDelegateTraining(!delegated),
                  (reply) => delegationToast(reply.training_delegated),
                )
              }
            >
              <span class="track" />
              {delegated ? 'Delegated' : 'Manual'}
            </button>
          </div>
        </Card>
      </div>
      <Card title="Weekly focus" tag={delegated ? 'Managed by staff' : undefined}>
        <div class="focus-grid" style={{ opacity: delegated ? 0.55 : 1 }}>
          {trainingFocuses.map((focus) => (
            <button
              type="button"
              key={focus.key}
              class={focus.key === game.training_focus ? 'seg-item on' : 'seg-item'}
              aria-pressed={focus.key === game.training_focus}
              disabled={busy || delegated}
              onClick={() => send(() => api.setTrainingFocus(focus.key), () => focusToast(focus.key))}
            >
              <div class="h">{focus.title}</div>
              <div class="d">{focus.description}</div>
            </button>
          ))}
        </div>
      </Card>
    </div>
  );
}
