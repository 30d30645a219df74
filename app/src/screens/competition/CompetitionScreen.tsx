import type { GatewayView, LeagueView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { Card, PageHead } from '../../widgets/Card';
import { StatTile } from '../../widgets/stats';
import { gatewayPercent, gatewayTargetText } from './gateway';
import { GatewayStatusPill } from './GatewayStatusPill';
import { ordinalSuffix } from './standings';
import { StandingsTable } from './StandingsTable';

export function CompetitionScreen() {
  const { game } = useGame();
  if (!game) return null;
  const { league, gateway, u14 } = game;

  if (league) {
    return (
      <div class="content-inner">
        <PageHead title={league.name} sub="Your senior campaign in the primary division." />
        <SeniorLeague league={league} />
      </div>
    );
  }
  return (
    <div class="content-inner">
      <PageHead title="Youth Gateway" sub="Clear the gateway to earn a senior licence." />
      {gateway ? (
        <YouthGateway gateway={gateway} u14={u14} />
      ) : (
        <Card>
          <div class="empty">No competition data yet.</div>
        </Card>
      )}
    </div>
  );
}

function SeniorLeague({ league }: { league: LeagueView }) {
  return (
    <>
      <div class="grid cols-3 mb">
        <StatTile label="Position" value={league.player_position ?? '—'} />
        <StatTile label="Teams" value={league.table.length} />
        <StatTile label="Competition" small value={league.name} />
      </div>
      <Card title="League table">
        <StandingsTable rows={league.table} />
      </Card>
    </>
  );
}

function YouthGateway({ gateway, u14 }: { gateway: GatewayView; u14: LeagueView | null }) {
  const position = u14?.player_position;
  return (
    <>
      <div class="grid cols-3 mb">
        <StatTile
          label="Points"
          value={
            <>
              {gateway.points}
              <span class="faint out-of"> / {gateway.points_target}</span>
            </>
          }
        />
        <StatTile label="Played" value={`${gateway.played} / ${gateway.total}`} />
        <StatTile label="Status" small value={<GatewayStatusPill status={gateway.status} />} />
      </div>
      <div class="mb">
        <Card title="Gateway target" tag={`${gateway.wins}W · ${gateway.draws}D · ${gateway.losses}L`}>
          <div class="row spread">
            <span class="faint">{gatewayTargetText(gateway.points, gateway.points_target)}</span>
            <span>
              <b class="accent">{gateway.points}</b> / {gateway.points_target}
            </span>
          </div>
          <div class="progress-outer gap-y">
            <div style={{ width: `${gatewayPercent(gateway)}%` }} />
          </div>
        </Card>
      </div>
      <Card title="Gateway table">
        <StandingsTable rows={gateway.table} />
      </Card>
      {u14 && (
        <div class="mt">
          <Card
            title={u14.name}
            tag={position !== null && position !== undefined ? `Your U14s: ${position}${ordinalSuffix(position)}` : undefined}
          >
            <div class="faint caption gap-y">
              A parallel development league for your younger group — results here grow your U14 talent but don't affect
              the gateway.
            </div>
            <StandingsTable rows={u14.table} />
          </Card>
        </div>
      )}
    </>
  );
}
