import type { FixtureView } from '../../client/types';
import { Pill } from '../../widgets/Pill';

interface FixtureCardProps {
  fixture: FixtureView;
  /** Team ids of the user's own sides, shown in bold. */
  ownTeams: ReadonlySet<number>;
  open: (matchId: number) => void;
}

function Team({ name, color, own, away = false }: { name: string; color: string; own: boolean; away?: boolean }) {
  const swatch = <span class="sw" style={{ background: color }} />;
  const label = <span style={{ fontWeight: own ? 700 : 400 }}>{name}</span>;
  return (
    <span class={away ? 'team away' : 'team'}>
      {away ? label : swatch}
      {away ? swatch : label}
    </span>
  );
}

export function FixtureCard({ fixture, ownTeams, open }: FixtureCardProps) {
  const { played } = fixture;
  const openThis = () => open(fixture.match_id);
  return (
    <div
      class={played ? 'card mx-fixture played' : 'card mx-fixture'}
      role={played ? 'button' : undefined}
      tabIndex={played ? 0 : undefined}
      onClick={played ? openThis : undefined}
      onKeyDown={played ? (event) => (event.key === 'Enter' || event.key === ' ') && openThis() : undefined}
    >
      <div class="row spread">
        <span class="cap faint">
          {fixture.competition} · R{fixture.round}
        </span>
        {played ? <Pill>Full time</Pill> : <Pill tone="blue">Day {fixture.day}</Pill>}
      </div>
      <div class="teams">
        <Team name={fixture.home_name} color={fixture.home_color} own={ownTeams.has(fixture.home_id)} />
        <span class="score">{played ? `${fixture.home_goals} – ${fixture.away_goals}` : 'vs'}</span>
        <Team name={fixture.away_name} color={fixture.away_color} own={ownTeams.has(fixture.away_id)} away />
      </div>
      {played && <div class="mx-open-hint">▶ Click to watch the match →</div>}
    </div>
  );
}
