import { useEffect, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import { mode } from '../../client/mode';
import type { SaveSlotSummary } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { Card, PageHead } from '../../widgets/Card';
import { Spinner } from '../../widgets/Spinner';
import { SaveSlotTable } from './SaveSlotTable';

// The simulation keeps its slots in the page, so they go with a reload.
const subtitle =
  mode === 'simulated' ? 'Save / load (in-memory in browser dev — not persisted).' : "Save and load your club's progress.";

export function SavesScreen() {
  const { game, setError, showToast } = useGame();
  const [slots, setSlots] = useState<SaveSlotSummary[]>([]);
  const [slotName, setSlotName] = useState('slot-1');
  const [busy, setBusy] = useState(false);
  const [listing, setListing] = useState(true);

  async function fetchSlots() {
    setListing(true);
    try {
      setSlots(await api.listSaves());
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setListing(false);
    }
  }

  useEffect(() => {
    fetchSlots();
  }, []);

  async function save() {
    const slot = slotName.trim();
    if (slot === '') {
      setError('Enter a slot name.');
      return;
    }
    setBusy(true);
    setError(null);
    try {
      await api.saveGame(slot);
      showToast(`Saved to “${slot}”.`);
      await fetchSlots();
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(false);
    }
  }

  let list;
  if (listing) {
    list = (
      <div class="empty">
        <Spinner /> Loading…
      </div>
    );
  } else if (slots.length === 0) {
    list = <div class="empty">No saved games yet.</div>;
  } else {
    list = <SaveSlotTable slots={slots} busy={busy} setBusy={setBusy} />;
  }

  return (
    <div class="content-inner" style={{ maxWidth: 820 }}>
      <PageHead title="Saves" sub={subtitle} />
      {game !== null && (
        <Card title="Save current game" class="mb">
          <div class="field snug">
            <label for="slot-name">Slot name</label>
            <input
              id="slot-name"
              type="text"
              placeholder="e.g. slot-1"
              value={slotName}
              onInput={(event) => setSlotName(event.currentTarget.value)}
            />
          </div>
          <BusyButton busy={busy} class="btn primary fit" title={slotName} disabled={busy} onClick={save}>
            💾 Save to “{slotName === '' ? '…' : slotName}”
          </BusyButton>
        </Card>
      )}
      <Card title="Saved games" tag={`${slots.length} slots`}>
        {list}
      </Card>
    </div>
  );
}
