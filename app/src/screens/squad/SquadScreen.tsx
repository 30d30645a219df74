import { useState } from 'preact/hooks';
import type { PlayerView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { Card, PageHead } from '../../widgets/Card';
import { Pill } from '../../widgets/Pill';
import { ProfileCells, ProfileHeads } from '../../widgets/ProfileCells';
import { GatedValue, MeterBar } from '../../widgets/stats';
import { conditionTone, weeksOut } from './fitness';
import { PlayerModal } from './PlayerModal';

export function SquadScreen() {
  const { game } = useGame();
  const [selected, setSelected] = useState<PlayerView | null>(null);
  const [chosenTeam, setChosenTeam] = useState<number | null>(null);
  if (!game) return null;
  const { squads } = game;
  const squad = squads.find((s) => s.team_id === chosenTeam) ?? squads[0];
  if (!squad) return null;

  return (
    <div class="content-inner">
      <PageHead
        title="Squad"
        sub={`${squad.players.length} players · ${squad.level.toUpperCase()}`}
        right={
          squads.length >= 2 && (
            <div class="row">
              {squads.map((s) => (
                <button
                  type="button"
                  key={s.team_id}
                  class={s.team_id === squad.team_id ? 'btn primary sm' : 'btn sm'}
                  onClick={() => setChosenTeam(s.team_id)}
                >
                  {s.level.toUpperCase()}
                </button>
              ))}
            </div>
          )
        }
      />
      <Card>
        <div class="tbl-scroll">
          <table class="tbl">
            <thead>
              <tr>
                <th>Name</th>
                <ProfileHeads />
                <th class="num">POT</th>
                <th class="num">Talent</th>
                <th class="num">Morale</th>
                <th style={{ width: 150 }}>Fitness</th>
              </tr>
            </thead>
            <tbody>
              {squad.players.map((player) => (
                <tr key={player.id} class="clickable" onClick={() => setSelected(player)}>
                  <td>
                    {player.name}
                    {player.distinct_talent && (
                      <span class="accent" title="Distinct talent">
                        {' ✦'}
                      </span>
                    )}
                    {player.injured && (
                      <span style={{ color: 'var(--bad)' }} title="Injured">
                        {' ⚕'}
                      </span>
                    )}
                  </td>
                  <ProfileCells position={player.position} age={player.age} overall={player.overall} />
                  <td class="num">
                    <GatedValue value={player.potential} />
                  </td>
                  <td class="num">
                    <GatedValue value={player.talent_level} />
                  </td>
                  <td class="num">
                    <GatedValue value={player.morale} />
                  </td>
                  <td>
                    {player.injured ? (
                      <Pill tone="red">⚕ Out ~{weeksOut(player.return_in_days)}w</Pill>
                    ) : (
                      <div class="row fitness">
                        <span class="grow">
                          <MeterBar value={player.condition} />
                        </span>
                        <Pill tone={conditionTone(player.condition)}>{player.condition}%</Pill>
                      </div>
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </Card>
      {selected && <PlayerModal key={selected.id} player={selected} onClose={() => setSelected(null)} />}
    </div>
  );
}
