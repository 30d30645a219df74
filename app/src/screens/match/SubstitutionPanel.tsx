import { useEffect, useState } from 'preact/hooks';
import type { LineupPlayerView, LiveMatchView } from '../../client/types';
import { BusyButton } from '../../widgets/BusyButton';
import { AttrChips, PlayerVitals } from '../../widgets/match';

interface SubstitutionPanelProps {
  view: LiveMatchView;
  substitute: (off: number, on: number) => void;
  done: () => void;
  busy: boolean;
}

export function subsCountLine(remaining: number): string {
  return `${remaining} sub${remaining === 1 ? '' : 's'} remaining`;
}

interface PlayerButtonProps {
  player: LineupPlayerView;
  selected: string | false;
  disabled: boolean;
  injured?: boolean;
  pick: () => void;
}

function PlayerButton({ player, selected, disabled, injured = false, pick }: PlayerButtonProps) {
  const classes = ['mx-player rich', selected, injured && 'injured'].filter(Boolean).join(' ');
  return (
    <button
      type="button"
      class={classes}
      disabled={disabled || injured}
      title={injured ? 'Injured — cannot be selected' : undefined}
      aria-pressed={selected !== false}
      onClick={pick}
    >
      <span class="mx-p-top">
        <span class="pos">{player.position}</span>
        <span class="pn">{player.name}</span>
        {injured ? <span class="inj">INJ</span> : <span class="ov">{player.overall}</span>}
        <PlayerVitals player={player} />
      </span>
      <AttrChips attributes={player.attributes} />
    </button>
  );
}

/** Picks one player to bring off and one to bring on; the backend rules on the change. */
export function SubstitutionPanel({ view, substitute, done, busy }: SubstitutionPanelProps) {
  const [off, setOff] = useState<number | null>(null);
  const [on, setOn] = useState<number | null>(null);
  const remaining = view.subs_remaining;
  const none = remaining <= 0;

  useEffect(() => {
    if (off !== null && !view.lineup.some((row) => row.player_id === off)) setOff(null);
    if (on !== null && !view.bench.some((row) => row.player_id === on)) setOn(null);
  }, [view]);

  function confirm() {
    if (off === null || on === null) return;
    substitute(off, on);
    setOff(null);
    setOn(null);
  }

  return (
    <div class="mx-subs">
      <div class="mx-subs-head">
        <div class="h">Substitutions</div>
        <span class="mx-subs-count">{subsCountLine(remaining)}</span>
      </div>
      <div class="mx-sub-grid">
        <div class="mx-sub-col">
          <div class="col-h">On pitch — pick one to bring off</div>
          <div class="mx-player-list">
            {view.lineup.map((player) => (
              <PlayerButton
                key={player.player_id}
                player={player}
                selected={off === player.player_id && 'sel-off'}
                disabled={none}
                pick={() => setOff(off === player.player_id ? null : player.player_id)}
              />
            ))}
          </div>
        </div>
        <div class="mx-sub-swap" aria-hidden="true">
          ⇄
        </div>
        <div class="mx-sub-col">
          <div class="col-h">Bench — pick one to bring on</div>
          <div class="mx-player-list">
            {view.bench.length === 0 ? (
              <div class="faint">Bench is empty.</div>
            ) : (
              view.bench.map((player) => (
                <PlayerButton
                  key={player.player_id}
                  player={player}
                  selected={on === player.player_id && 'sel-on'}
                  disabled={none}
                  injured={player.injured}
                  pick={() => setOn(on === player.player_id ? null : player.player_id)}
                />
              ))
            )}
          </div>
        </div>
      </div>
      <div class="mx-sub-actions">
        <BusyButton busy={busy} class="btn primary" disabled={off === null || on === null || none || busy} onClick={confirm}>
          Confirm substitution
        </BusyButton>
        <button type="button" class="btn ghost" disabled={busy} onClick={done}>
          Done
        </button>
        {none && <span class="faint">No substitutions remaining.</span>}
      </div>
    </div>
  );
}
