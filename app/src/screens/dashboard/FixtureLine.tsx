import type { FixtureView } from '../../client/types';

// A side's name is bold when the team is one of the user's own.
export function FixtureLine({ fixture, ownTeams }: { fixture: FixtureView; ownTeams: ReadonlySet<number> }) {
  const weight = (teamId: number) => ({ fontWeight: ownTeams.has(teamId) ? 700 : 400 });
  return (
    <div class="fixture-line">
      <span class="side">
        <span class="swatch" style={{ background: fixture.home_color }} />
        <span style={weight(fixture.home_id)}>{fixture.home_name}</span>
      </span>
      <span class="score faint">{fixture.played ? `${fixture.home_goals} – ${fixture.away_goals}` : 'vs'}</span>
      <span class="side away">
        <span style={weight(fixture.away_id)}>{fixture.away_name}</span>
        <span class="swatch" style={{ background: fixture.away_color }} />
      </span>
    </div>
  );
}
