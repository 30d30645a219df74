import { useEffect, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { FounderDraftPoolView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { ProfileCells, ProfileHeads } from '../../widgets/ProfileCells';
import { Spinner } from '../../widgets/Spinner';
import { StatTile } from '../../widgets/stats';
import { commitArguments, commitLabel, pickedWageTotal, togglePick } from './selection';

const title = 'Founder Draft';

export function FounderDraftScreen() {
  const { game, setGame, setError, showToast, setScreen } = useGame();
  const [pool, setPool] = useState<FounderDraftPoolView | null>(null);
  const [poolLoading, setPoolLoading] = useState(true);
  const [picks, setPicks] = useState<number[]>([]);
  const [committing, setCommitting] = useState(false);
  const available = game?.founder_draft_available === true;

  // Each request draws a fresh pool, so it is asked for once per visit, not on every new view.
  useEffect(() => {
    if (!available) {
      setPoolLoading(false);
      return;
    }
    setError(null);
    api.founderDraftPool().then(
      (reply) => {
        setPool(reply);
        setPoolLoading(false);
      },
      (rejection) => {
        setError(errorText(rejection));
        setPoolLoading(false);
      },
    );
  }, []);

  if (!game) return null;

  if (!available) {
    return (
      <div class="content-inner">
        <PageHead title={title} />
        <Card>
          {game.phase === 'youth_gateway' ? (
            <div class="empty">
              Not yet available — clear the Youth Gateway first (reach {game.gateway?.points_target} points).
            </div>
          ) : (
            <div class="empty">The founder draft is only available after clearing the Youth Gateway.</div>
          )}
        </Card>
      </div>
    );
  }

  async function commit(autoBuild: boolean) {
    setCommitting(true);
    setError(null);
    try {
      setGame(await api.founderDraftCommit(...commitArguments(picks, autoBuild)));
      showToast('Senior squad assembled — welcome to the primary division!');
      setScreen('dashboard');
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setCommitting(false);
    }
  }

  return (
    <div class="content-inner">
      <PageHead title={title} sub="Build your first senior squad, then enter the primary division." />
      {poolLoading && (
        <Card>
          <div class="empty">
            <Spinner /> Loading draft pool…
          </div>
        </Card>
      )}
      {pool && (
        <>
          <div class="grid cols-3 mb">
            <StatTile label="Budget" value={<Money amount={pool.budget} />} />
            <StatTile label="Selected" value={picks.length} />
            <StatTile label="Weekly wage total" small value={<Money amount={pickedWageTotal(pool.candidates, picks)} />} />
          </div>
          <div class="mb">
            <Card title="Projection">
              <p class="muted draft-projection">{pool.projection}</p>
            </Card>
          </div>
          <Card title="Candidates" tag={`${pool.candidates.length} available`}>
            <div class="tbl-scroll">
              <table class="tbl row-blocks">
                <thead>
                  <tr>
                    <th style={{ width: 40 }} />
                    <th>Name</th>
                    <ProfileHeads />
                    <th>Scout note</th>
                    <th class="num">Wage</th>
                  </tr>
                </thead>
                <tbody>
                  {pool.candidates.map((candidate) => {
                    const picked = picks.includes(candidate.player_id);
                    return (
                      <tr
                        key={candidate.player_id}
                        class={picked ? 'clickable picked' : 'clickable'}
                        onClick={() => setPicks((now) => togglePick(now, candidate.player_id))}
                      >
                        <td class="act">
                          <input type="checkbox" class="draft-check" readOnly checked={picked} tabIndex={-1} aria-label={`Pick ${candidate.name}`} />
                        </td>
                        <td class="lead">{candidate.name}</td>
                        <ProfileCells position={candidate.position} age={candidate.age} overall={candidate.overall} />
                        <td class="muted draft-note">{candidate.scout_note}</td>
                        <td class="num" data-label="Wage">
                          <Money amount={candidate.asking_wage} />
                        </td>
                      </tr>
                    );
                  })}
                </tbody>
              </table>
            </div>
          </Card>
        </>
      )}
      {/* The actions come with the pool: shown while it loads, they would stand where it is then
          drawn, and a press begun on one would be let go over the pool and do nothing. */}
      {pool && (
        <div class="row spread draft-actions">
          <button type="button" class="btn" disabled={committing} onClick={() => commit(true)}>
            ⚙ Auto-build squad
          </button>
          <BusyButton
            busy={committing}
            class="btn primary"
            disabled={committing || picks.length === 0}
            onClick={() => commit(false)}
          >
            ★ {commitLabel(picks.length)}
          </BusyButton>
        </div>
      )}
    </div>
  );
}
