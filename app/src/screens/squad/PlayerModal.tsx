import { useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { PlayerView, ScoutReportView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { usePressedControl } from '../../widgets/bannerInSight';
import { BusyButton } from '../../widgets/BusyButton';
import { Card } from '../../widgets/Card';
import { ErrorBanner } from '../../widgets/ErrorBanner';
import { AttrRow, GatedValue, MeterBar, StatTile } from '../../widgets/stats';
import { useDismiss } from '../../widgets/useDismiss';
import { weeksOut } from './fitness';

// Shows the player as they were when opened; later views do not change an open overlay. A refusal
// of the scout shows in the dialog, since the page's own banner lies under the dimmed backdrop; it
// hangs below the card's head, and pins at the card's top only once the head has scrolled away.
export function PlayerModal({ player, onClose }: { player: PlayerView; onClose: () => void }) {
  const { error, setError } = useGame();
  const pressed = usePressedControl();
  const [report, setReport] = useState<ScoutReportView | null>(null);
  const [busy, setBusy] = useState(false);
  const dismiss = useDismiss(onClose);

  async function scout() {
    setBusy(true);
    setError(null);
    try {
      setReport(await api.scoutPlayer(player.id));
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div class="overlay" onClick={dismiss}>
      <div class="modal" role="dialog" aria-label={player.name}>
        <div class="row spread modal-head">
          <div>
            <h2>{player.name}</h2>
            <div class="faint">
              {player.position} · Age {player.age}
              {player.distinct_talent && (
                <>
                  {' · '}
                  <span class="accent">✦ Distinct talent</span>
                </>
              )}
            </div>
          </div>
          <button type="button" class="btn ghost sm" onClick={onClose}>
            ✕ Close
          </button>
        </div>
        {error !== null && <ErrorBanner error={error} dismiss={() => setError(null)} pressed={pressed} />}
        <div class="grid cols-2">
          <div>
            <div class="grid cols-2 tiles-tight">
              <StatTile label="Overall" value={player.overall} />
              <StatTile label="Potential" value={<GatedValue value={player.potential} />} />
              <StatTile label="Talent" small value={<GatedValue value={player.talent_level} />} />
              <StatTile label="Morale" small value={<GatedValue value={player.morale} />} />
            </div>
            <div class="row spread mt caption">
              <span class="faint">Condition</span>
              <b>{player.condition}%</b>
            </div>
            <MeterBar value={player.condition} />
            {player.injured && (
              <div class="injury-line">⚕ Injured — out ~{weeksOut(player.return_in_days)} week(s)</div>
            )}
            <div class="faint caption gap-y">Season minutes: {player.season_minutes}</div>
            <BusyButton busy={busy} class="btn blue full mt" disabled={busy} onClick={scout}>
              🔍 Scout this player
            </BusyButton>
            {report && (
              <div class="mt">
                <Card title="Scout report">
                  <div class="report-row">
                    <span class="faint">Current</span>
                    <b>{report.current_estimate}</b>
                  </div>
                  <div class="report-row">
                    <span class="faint">Potential</span>
                    <span>{report.potential_estimate}</span>
                  </div>
                  <div class="report-row">
                    <span class="faint">Position fit</span>
                    <span>{report.position_fit}</span>
                  </div>
                  <div class="report-row">
                    <span class="faint">Confidence</span>
                    <span class="row">
                      <span class="grow">
                        <MeterBar value={report.confidence} />
                      </span>
                      {report.confidence}%
                    </span>
                  </div>
                  <p class="muted">{report.notes}</p>
                </Card>
              </div>
            )}
          </div>
          <div>
            <h3 class="attr-head">Attributes</h3>
            {Object.entries(player.attributes).map(([name, value]) => (
              <AttrRow key={name} name={name} value={value} />
            ))}
          </div>
        </div>
      </div>
    </div>
  );
}
