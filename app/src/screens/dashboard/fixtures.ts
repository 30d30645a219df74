import type { FixtureView, SquadView } from '../../client/types';

/** The user's next match: the first unplayed fixture of the list, which the view orders by day. */
export function nextFixture(fixtures: readonly FixtureView[]): FixtureView | undefined {
  return fixtures.find((fixture) => !fixture.played && fixture.is_player);
}

/** The last three played fixtures, latest first. */
export function recentResults(fixtures: readonly FixtureView[]): FixtureView[] {
  return fixtures.filter((fixture) => fixture.played).slice(-3).reverse();
}

export function ownTeamIds(squads: readonly SquadView[]): Set<number> {
  return new Set(squads.map((squad) => squad.team_id));
}
