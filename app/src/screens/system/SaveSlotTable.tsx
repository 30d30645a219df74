import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { SaveSlotSummary } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { Pill } from '../../widgets/Pill';

interface SaveSlotTableProps {
  slots: readonly SaveSlotSummary[];
  /** The busy flag of the screen that shows the table; loading holds it. */
  busy: boolean;
  setBusy: (busy: boolean) => void;
}

/** The saved slots, each with the button that loads it and opens its club's dashboard. */
export function SaveSlotTable({ slots, busy, setBusy }: SaveSlotTableProps) {
  const { setGame, setError, showToast, setScreen } = useGame();

  async function load(slot: string) {
    setBusy(true);
    setError(null);
    try {
      setGame(await api.loadGame(slot));
      showToast(`Loaded “${slot}”.`);
      setScreen('dashboard');
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div class="tbl-scroll">
      <table class="tbl row-blocks">
        <thead>
          <tr>
            <th>Slot</th>
            <th>Club</th>
            <th>Progress</th>
            <th class="center">Phase</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {slots.map((row) => (
            <tr key={row.slot}>
              <td class="lead">
                <b class="clip" title={row.slot}>
                  {row.slot}
                </b>
              </td>
              <td>
                <span class="clip" title={row.club_name}>
                  {row.club_name}
                </span>
              </td>
              <td class="faint">
                Day {row.day} · schema v{row.schema_version}
              </td>
              <td class="center">
                <Pill tone={row.phase === 'senior' ? 'green' : 'blue'}>{row.phase}</Pill>
              </td>
              <td class="num act">
                <button type="button" class="btn sm" disabled={busy} onClick={() => load(row.slot)}>
                  Load
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
