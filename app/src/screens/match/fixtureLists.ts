import type { FixtureView, GameView } from '../../client/types';

export const upcomingShown = 6;
export const recentShown = 8;

/** The next unplayed fixtures in calendar order, and the played ones latest first. */
export function fixtureLists(fixtures: readonly FixtureView[]) {
  return {
    upcoming: fixtures.filter((fixture) => !fixture.played).slice(0, upcomingShown),
    recent: fixtures
      .filter((fixture) => fixture.played)
      .reverse()
      .slice(0, recentShown),
  };
}

export function ownTeamIds(game: GameView): Set<number> {
  return new Set(game.squads.map((squad) => squad.team_id));
}
