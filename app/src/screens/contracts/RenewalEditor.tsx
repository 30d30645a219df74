import { useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { ContractRowView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { initialOffer, renewalYears, wageFromField } from './renewal';

// The offer is set once, when the row first appears, and survives reloads of the same row.
export function RenewalEditor({ row, onDone }: { row: ContractRowView; onDone: (message: string) => void }) {
  const { setGame, setError } = useGame();
  const [open, setOpen] = useState(false);
  const [offer, setOffer] = useState(() => initialOffer(row));
  const [busy, setBusy] = useState(false);

  if (!open) {
    return (
      <button
        type="button"
        class={row.status === 'expiring' ? 'btn primary sm' : 'btn ghost sm'}
        disabled={!row.renewable}
        title={row.renewable ? 'Offer a renewal' : 'Not in the renewal window yet'}
        onClick={() => setOpen(true)}
      >
        Renew
      </button>
    );
  }

  async function send() {
    setBusy(true);
    setError(null);
    try {
      const reply = await api.offerRenewal(row.player_id, offer.years, offer.wage);
      setGame(reply.state);
      onDone(reply.message);
      if (reply.accepted) setOpen(false);
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div class="row renewal">
      <span class="faint caption-xs">Wage</span>
      <input
        type="number"
        min={0}
        step={100}
        aria-label={`Wage offered to ${row.name}`}
        style={{ width: 90 }}
        value={offer.wage}
        onInput={(event) => {
          const wage = wageFromField(event.currentTarget.value);
          setOffer((current) => ({ ...current, wage }));
        }}
      />
      <select
        aria-label={`Contract years for ${row.name}`}
        style={{ width: 56 }}
        value={offer.years}
        onChange={(event) => {
          const years = Number(event.currentTarget.value);
          setOffer((current) => ({ ...current, years }));
        }}
      >
        {renewalYears.map((years) => (
          <option key={years} value={years}>
            {years}y
          </option>
        ))}
      </select>
      <BusyButton busy={busy} class="btn primary sm" disabled={busy} onClick={send}>
        Offer
      </BusyButton>
      <button type="button" class="btn ghost sm" title="Close" onClick={() => setOpen(false)}>
        ✕
      </button>
    </div>
  );
}
