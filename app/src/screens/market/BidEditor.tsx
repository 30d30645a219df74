import { useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { DealResult, TransferTargetView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';

/** A target worth more than three budgets is out of reach. */
export function canBidFor(target: TransferTargetView, budget: number): boolean {
  return target.value <= budget * 3;
}

/** What a fee field holds: whole euros, 0 when emptied. */
export function typedEuros(text: string): number {
  const value = Math.round(Number(text));
  return Number.isFinite(value) ? Math.max(0, value) : 0;
}

interface BidEditorProps {
  target: TransferTargetView;
  budget: number;
  announce: (reply: DealResult) => void;
}

export function BidEditor({ target, budget, announce }: BidEditorProps) {
  const { setGame, setError } = useGame();
  const [open, setOpen] = useState(false);
  const [fee, setFee] = useState(target.value);
  const [sending, setSending] = useState(false);

  if (!open) {
    return (
      <button
        type="button"
        class="btn ghost sm"
        title="Make an offer"
        disabled={!canBidFor(target, budget)}
        onClick={() => setOpen(true)}
      >
        Bid
      </button>
    );
  }

  async function offer() {
    setSending(true);
    setError(null);
    try {
      const reply = await api.makeOffer(target.player_id, fee);
      setGame(reply.state);
      announce(reply);
      if (reply.accepted) setOpen(false);
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setSending(false);
    }
  }

  return (
    <div class="row" style={{ gap: 6, justifyContent: 'flex-end', flexWrap: 'wrap' }}>
      <input
        type="number"
        min={0}
        step={50000}
        aria-label={`Fee for ${target.name}`}
        style={{ width: 110 }}
        value={fee}
        onInput={(event) => setFee(typedEuros(event.currentTarget.value))}
      />
      <BusyButton busy={sending} class="btn primary sm" disabled={sending || fee > budget} onClick={offer}>
        Offer
      </BusyButton>
      <button type="button" class="btn ghost sm" onClick={() => setOpen(false)}>
        ✕
      </button>
    </div>
  );
}
