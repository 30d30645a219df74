import { useGame } from '../../state/GameProvider';
import { BadgeChip } from '../../widgets/BadgeChip';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { Pill } from '../../widgets/Pill';
import { StatTile } from '../../widgets/stats';
import { FixtureLine } from './FixtureLine';
import { gatewayPercent } from '../competition/gateway';
import { GatewayStatusPill } from '../competition/GatewayStatusPill';
import { nextFixture, ownTeamIds, recentResults } from './fixtures';

const shownNews = 6;

export function DashboardScreen() {
  const { game, setScreen } = useGame();
  if (!game) return null;
  const { club, gateway, league } = game;
  const ownTeams = ownTeamIds(game.squads);
  const next = nextFixture(game.fixtures);
  const recent = recentResults(game.fixtures);

  return (
    <div class="content-inner">
      <PageHead
        title={club.name}
        sub={`${club.identity} · ${club.city} · Reputation ${club.reputation}`}
        right={
          <BadgeChip text={club.short_name || club.name} primary={club.primary_color} secondary={club.secondary_color} size={48} />
        }
      />
      {game.phase === 'failed' && (
        <div class="error-banner">
          The Youth Gateway was not cleared — the club's licence has been withdrawn. Review the news, or start a fresh save.
        </div>
      )}
      <div class="grid cols-3 mb">
        <StatTile label="Balance" value={<Money amount={game.finance.balance} />} />
        <StatTile label="Weekly wages" value={<Money amount={game.finance.weekly_wages} />} />
        <StatTile label="Reputation" value={club.reputation} />
      </div>
      <div class="grid dash">
        <div class="stack">
          <Card title="Founding story">
            <p class="muted story">{club.founding_story}</p>
            {club.stadium && (
              <div class="row">
                <Pill tone="blue">🏟 {club.stadium.name}</Pill>
                <span class="faint">
                  Capacity {club.stadium.capacity.toLocaleString()} · Quality {club.stadium.quality}
                </span>
              </div>
            )}
          </Card>
          <Card title="News & Inbox" tag={`${game.inbox.length} items`}>
            {game.inbox.length === 0 ? (
              <div class="faint">No news yet.</div>
            ) : (
              game.inbox.slice(0, shownNews).map((item, i) => (
                <div class="inbox-item" key={i}>
                  <div class="t">
                    <Pill tone={item.kind === 'milestone' ? 'green' : 'grey'}>{item.kind}</Pill>
                    <span class="grow">{item.title}</span>
                  </div>
                  <div class="b">{item.body}</div>
                </div>
              ))
            )}
          </Card>
        </div>
        <div class="stack">
          {gateway && game.phase === 'youth_gateway' && (
            <Card title="Gateway progress" tag="Youth phase">
              <div class="row spread">
                <span>
                  Played {gateway.played} / {gateway.total}
                </span>
                <span>
                  <b class="accent">{gateway.points}</b>
                  <span class="faint"> / {gateway.points_target} pts</span>
                </span>
              </div>
              <div class="progress-outer gap-y">
                <div style={{ width: `${gatewayPercent(gateway)}%` }} />
              </div>
              <div class="row">
                <span>{gateway.wins}W</span>
                <span>{gateway.draws}D</span>
                <span>{gateway.losses}L</span>
                <span class="push-right">
                  <GatewayStatusPill status={gateway.status} />
                </span>
              </div>
              <button type="button" class="btn sm mt" onClick={() => setScreen('gateway')}>
                View table →
              </button>
            </Card>
          )}
          {league && (
            <Card title={league.name} tag="Senior">
              <StatTile label="League position" value={league.player_position ?? '—'} />
              <button type="button" class="btn sm mt" onClick={() => setScreen('gateway')}>
                View table →
              </button>
            </Card>
          )}
          <Card title="Next fixture">
            {next ? (
              <>
                <FixtureLine fixture={next} ownTeams={ownTeams} />
                <div class="faint small-line">
                  {next.competition} · Round {next.round} · Day {next.day}
                </div>
                <button type="button" class="btn blue sm mt" onClick={() => setScreen('match')}>
                  Go to Match Center →
                </button>
              </>
            ) : (
              <div class="faint">No upcoming fixtures.</div>
            )}
          </Card>
          {recent.length > 0 && (
            <Card title="Recent results">
              {recent.map((fixture) => (
                <FixtureLine key={fixture.match_id} fixture={fixture} ownTeams={ownTeams} />
              ))}
            </Card>
          )}
          <Card title="Objectives">
            {game.objectives.map((objective, i) => (
              <div class="inbox-item" key={i}>
                <div class="t">
                  {objective.done ? (
                    <span style={{ color: 'var(--good)' }}>✓</span>
                  ) : (
                    <span style={{ color: 'var(--text-faint)' }}>○</span>
                  )}
                  {objective.title}
                </div>
                <div class="b">{objective.detail}</div>
              </div>
            ))}
          </Card>
        </div>
      </div>
      {game.founder_draft_available && (
        <div class="mt">
          <Card class="draft-unlocked">
            <div class="row spread">
              <div>
                <div class="unlocked-title">✦ Founder Draft unlocked</div>
                <div class="faint">You cleared the gateway — build your senior squad to enter the primary division.</div>
              </div>
              <button type="button" class="btn primary" onClick={() => setScreen('draft')}>
                Open Founder Draft →
              </button>
            </div>
          </Card>
        </div>
      )}
    </div>
  );
}
