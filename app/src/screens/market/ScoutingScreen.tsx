import { useEffect, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { ProspectView, ScoutFocus, ScoutingView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { ProfileCells, ProfileHeads } from '../../widgets/ProfileCells';

export const scoutMissions: readonly { key: ScoutFocus; label: string; blurb: string }[] = [
  { key: 'youth', label: 'Scout Youth', blurb: 'Teenage prospects for the academy' },
  { key: 'domestic', label: 'Scout Domestic', blurb: 'Players in their prime' },
  { key: 'bargains', label: 'Scout Bargains', blurb: 'Experienced, budget-friendly' },
];

/** Why a prospect cannot be signed now, or the invitation to sign him. */
export function signTitle(prospect: ProspectView, balance: number): string {
  if (!prospect.can_sign) return 'Sign senior players after the Founder Draft';
  if (balance < prospect.asking_fee) return 'Not enough funds';
  return 'Sign this player';
}

export function ScoutingScreen() {
  const { game, setGame, setError, showToast, refresh } = useGame();
  const [view, setView] = useState<ScoutingView | null>(null);
  const [busy, setBusy] = useState<string | null>(null);

  // A sweep sent while the first look is on its way can be answered first; the older list that the
  // look then brings must not put back the names the sweep replaced.
  useEffect(() => {
    api.scouting().then(
      (reply) => setView((shown) => shown ?? reply),
      (rejection) => setError(errorText(rejection)),
    );
  }, []);

  if (game === null) return null;
  const balance = view?.balance ?? game.finance.balance;
  const cost = view?.scout_cost ?? 20000;
  const prospects = view?.prospects ?? [];
  const short = balance < cost;

  async function scout(focus: ScoutFocus) {
    setBusy(`scout:${focus}`);
    setError(null);
    try {
      setView(await api.scoutSearch(focus));
      showToast('Scouts report back with new names.');
      // The sweep is paid from the balance, and its reply carries only the scouting view.
      await refresh();
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(null);
    }
  }

  async function sign(prospect: ProspectView) {
    setBusy(`sign:${prospect.player_id}`);
    setError(null);
    try {
      setGame(await api.signPlayer(prospect.player_id));
      setView(await api.scouting());
      showToast(`Signed ${prospect.name}.`);
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(null);
    }
  }

  return (
    <div class="content-inner">
      <PageHead title="Scouting" sub="Send scouts to find prospects, then sign the ones you want." />
      <Card title="Send the scouts" tag={<Money amount={cost} />} class="mb">
        <div class="row" style={{ flexWrap: 'wrap', gap: 10 }}>
          {scoutMissions.map((mission) => (
            <BusyButton
              busy={busy === `scout:${mission.key}`}
              key={mission.key}
              class="btn ghost"
              style={{ textAlign: 'left', padding: '10px 14px' }}
              disabled={busy !== null || short}
              title={short ? 'Not enough funds' : mission.blurb}
              onClick={() => scout(mission.key)}
            >
              <b>◎ {mission.label}</b>
              <span class="faint" style={{ display: 'block', fontSize: 11 }}>
                {mission.blurb}
              </span>
            </BusyButton>
          ))}
          <div class="push-right" style={{ textAlign: 'right' }}>
            <div class="faint" style={{ fontSize: 12 }}>
              Balance
            </div>
            <div style={{ fontWeight: 800 }}>
              <Money amount={balance} />
            </div>
          </div>
        </div>
      </Card>
      <Card title="Shortlist" tag={prospects.length}>
        {prospects.length === 0 ? (
          <div class="empty">No prospects scouted yet — send your scouts out above.</div>
        ) : (
          <div class="tbl-scroll">
            <table class="tbl row-blocks">
              <thead>
                <tr>
                  <th>Name</th>
                  <ProfileHeads />
                  <th>Ability est.</th>
                  <th>Potential est.</th>
                  <th class="num">Fee</th>
                  <th class="num">Wage</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {prospects.map((prospect) => (
                  <tr key={prospect.player_id}>
                    <td class="lead">
                      {prospect.name}
                      <div class="faint" style={{ fontSize: 11 }}>
                        {prospect.note}
                      </div>
                    </td>
                    <ProfileCells position={prospect.position} age={prospect.age} overall={prospect.overall} />
                    <td data-label="Ability">{prospect.current_estimate}</td>
                    <td data-label="Potential">{prospect.potential_estimate}</td>
                    <td class="num" data-label="Fee">
                      <Money amount={prospect.asking_fee} />
                    </td>
                    <td class="num" data-label="Wage">
                      <Money amount={prospect.asking_wage} />
                    </td>
                    <td class="num act">
                      <BusyButton
                        busy={busy === `sign:${prospect.player_id}`}
                        class="btn primary sm"
                        disabled={busy !== null || !prospect.can_sign || balance < prospect.asking_fee}
                        title={signTitle(prospect, balance)}
                        onClick={() => sign(prospect)}
                      >
                        Sign
                      </BusyButton>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
        {prospects.length > 0 && (
          <div class="faint table-note">
            Estimates get vaguer on harder difficulties. Young prospects join your academy (U16); senior players join
            the first team once you've completed the Founder Draft.
          </div>
        )}
      </Card>
    </div>
  );
}
