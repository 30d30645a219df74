import { useEffect, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { ContractRowView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { Pill } from '../../widgets/Pill';
import { ProfileCells, ProfileHeads } from '../../widgets/ProfileCells';
import { RenewalEditor } from './RenewalEditor';
import { contractStatusPill, expiringWarning } from './renewal';

export function ContractsScreen() {
  const { game, setError, showToast } = useGame();
  const [rows, setRows] = useState<ContractRowView[]>([]);

  // A new game view (a reply, or a poll that brought a change) can change any contract.
  useEffect(() => {
    if (!game) return;
    api.contracts().then(
      (reply) => setRows(reply.rows),
      (rejection) => setError(errorText(rejection)),
    );
  }, [game]);

  if (!game) return null;
  const warning = expiringWarning(rows);

  return (
    <div class="content-inner">
      <PageHead title="Contracts" sub="Manage your squad's deals — renew players before their contracts run out." />
      {warning !== null && <div class="error-banner warn">{warning}</div>}
      <Card title="Squad contracts" tag={rows.length}>
        {rows.length === 0 ? (
          <div class="empty">No contracts yet — sign a senior squad through the Founder Draft.</div>
        ) : (
          <div class="tbl-scroll">
            <table class="tbl row-blocks">
              <thead>
                <tr>
                  <th>Name</th>
                  <ProfileHeads />
                  <th class="num">Wage</th>
                  <th>Status</th>
                  <th>Mood</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {rows.map((row) => {
                  const status = contractStatusPill(row.status);
                  return (
                    <tr key={row.player_id}>
                      <td class="lead">{row.name}</td>
                      <ProfileCells position={row.position} age={row.age} overall={row.overall} />
                      <td class="num" data-label="Wage">
                        <Money amount={row.wage} />
                      </td>
                      <td>
                        <Pill tone={status.tone}>{status.text}</Pill>
                      </td>
                      <td class="faint caption">
                        {row.mood ?? '—'}
                        {row.desired_wage !== null && (
                          <>
                            {' · wants '}
                            <Money amount={row.desired_wage} />
                          </>
                        )}
                      </td>
                      <td class="num act">
                        <RenewalEditor row={row} onDone={showToast} />
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        )}
        <div class="faint table-note">
          A player weighs your offer against their market value, their game time, and the club's standing. On Easy you see
          what they want; on Hard you offer blind.
        </div>
      </Card>
    </div>
  );
}
