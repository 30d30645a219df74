import { useState } from 'preact/hooks';
import { api } from '../client/api';
import type { AdvanceMode } from '../client/types';
import { currencies, type CurrencyCode } from '../state/currency';
import { useGame } from '../state/GameProvider';
import { Money } from '../widgets/Money';
import { BusyButton } from '../widgets/BusyButton';

const calendarSteps: readonly { label: string; title: string; mode: AdvanceMode }[] = [
  { label: '+1 Day', title: 'Advance a single day', mode: 'day' },
  { label: '+1 Week', title: 'Advance up to a week, stopping at your next match', mode: 'week' },
  { label: 'To Match', title: 'Advance right up to your next match', mode: 'to_match' },
];

export function TopBar() {
  const {
    game,
    loading,
    setError,
    run,
    refresh,
    showToast,
    setFocusMatch,
    setScreen,
    setLiveMatch,
    currency,
    setCurrency,
  } = useGame();
  const [busy, setBusy] = useState(false);
  if (game === null) return null;

  const hasNextMatch = game.fixtures.some((fixture) => !fixture.played && fixture.is_player);
  const disabled = game.phase === 'failed' || busy || loading;

  async function advance(mode: AdvanceMode) {
    setBusy(true);
    setError(null);
    try {
      const reply = await api.advanceDay(mode);
      await run(async () => reply.state);
      showToast(reply.message);
      if (reply.played_match_id) {
        setFocusMatch(reply.played_match_id);
        setScreen('match');
      }
    } catch (rejection) {
      setError(typeof rejection === 'string' ? rejection : 'Failed to advance.');
    } finally {
      setBusy(false);
    }
  }

  // A match that cannot start live is played through the calendar instead,
  // without showing why it could not start.
  async function play() {
    if (!hasNextMatch) return advance('play');
    setBusy(true);
    setError(null);
    try {
      setLiveMatch(await api.startMatch());
      setScreen('match');
      setBusy(false);
    } catch {
      setBusy(false);
      await advance('play');
      return;
    }
    // Kick-off moves the calendar to the match day and plays the day's other fixtures, those of
    // the club's other sides too; the reply carries only the match.
    await refresh();
  }

  return (
    <header class="topbar">
      <div class="tb-date">
        <span class="lbl">{game.date_label}</span>
        <span class="sub">
          Day {game.day} · {game.club.city}
        </span>
      </div>
      <div class="tb-spacer" />
      <span class="tb-chip" title="Club balance">
        <span class="cap">Balance</span>
        <b>
          <Money amount={game.finance.balance} />
        </b>
      </span>
      <label class="tb-chip" title="Display currency">
        <span class="cap">Currency</span>
        <select
          class="cur-select"
          value={currency}
          onChange={(event) => setCurrency(event.currentTarget.value as CurrencyCode)}
        >
          {currencies.map((option) => (
            <option key={option.code} value={option.code}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      {game.gateway && game.phase === 'youth_gateway' && (
        <span class="tb-chip" title="Gateway progress">
          <span class="cap">Gateway</span>
          <b>
            {game.gateway.points}/{game.gateway.points_target} pts
          </b>
        </span>
      )}
      {game.league && (
        <span class="tb-chip" title="League position">
          <span class="cap">Position</span>
          <b>{game.league.player_position ?? '—'}</b>
        </span>
      )}
      <div class="cal-controls" role="group" aria-label="Advance calendar">
        {calendarSteps.map((step) => (
          <button
            type="button"
            key={step.mode}
            class="btn ghost sm"
            title={step.title}
            disabled={disabled}
            onClick={() => advance(step.mode)}
          >
            {step.label}
          </button>
        ))}
        <BusyButton busy={busy} class="btn primary" title="Play your next match" disabled={disabled} onClick={play}>
          ▸ {hasNextMatch ? 'Play Next' : 'Advance'}
        </BusyButton>
      </div>
      <button type="button" class="btn ghost sm" onClick={() => setScreen('saves')}>
        Save / Load
      </button>
    </header>
  );
}
