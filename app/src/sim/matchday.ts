import type { FixtureView, GameView, MatchEventView, MatchReportView } from '../client/types';
import { personName } from './players';
import { type Random, draw, pick } from './random';
import { MATCH_INCIDENTS } from './tables';
import { USER_TEAM_ID } from './teams';

function mean(values: number[]): number {
  return values.length === 0 ? 0 : values.reduce((sum, v) => sum + v, 0) / values.length;
}

/** Plays one of the user's fixtures: goals from the squad's strength against a drawn opponent, then the report. */
export function playFixture(random: Random, game: GameView, fixture: FixtureView): MatchReportView {
  const squad = game.squads[0];
  const userAtHome = fixture.home_id === USER_TEAM_ID;
  const user = mean(squad.players.map((p) => p.overall)) + (userAtHome ? 3 : 0);
  const opponent = draw(random, 45, 70) + (userAtHome ? 0 : 3);
  const userGoals = Math.max(0, Math.round((user - opponent) / 18 + random() * 3));
  const opponentGoals = Math.max(0, Math.round((opponent - user) / 22 + random() * 2.4));
  const homeGoals = userAtHome ? userGoals : opponentGoals;
  const awayGoals = userAtHome ? opponentGoals : userGoals;

  const events = matchEvents(random, game, fixture, homeGoals, awayGoals);
  const homeShots = homeGoals + draw(random, 4, 12);
  const awayShots = awayGoals + draw(random, 3, 10);
  const ratings = squad.players.slice(0, 11).map((p) => ({
    player: p.name,
    team_id: USER_TEAM_ID,
    rating: Math.round((5.5 + random() * 4) * 10) / 10,
  }));
  const stats = {
    home_shots: homeShots,
    away_shots: awayShots,
    home_on_target: homeGoals + draw(random, 1, 4),
    away_on_target: awayGoals + draw(random, 1, 3),
    home_possession: draw(random, 38, 63),
  };
  return {
    match_id: fixture.match_id,
    competition: fixture.competition,
    home_name: fixture.home_name,
    away_name: fixture.away_name,
    home_color: fixture.home_color,
    away_color: fixture.away_color,
    home_goals: homeGoals,
    away_goals: awayGoals,
    stats,
    events,
    ratings,
  };
}

function matchEvents(
  random: Random,
  game: GameView,
  fixture: FixtureView,
  homeGoals: number,
  awayGoals: number,
): MatchEventView[] {
  const squadNames = game.squads[0].players.map((p) => p.name);
  const goal = (teamId: number, sideName: string): MatchEventView => {
    const minute = draw(random, 3, 89);
    const scorer = teamId === USER_TEAM_ID ? pick(random, squadNames) : personName(random);
    return {
      minute,
      team_id: teamId,
      kind: 'goal',
      text: `GOAL! ${sideName} strike — ${scorer} finishes it off!`,
      player: scorer,
    };
  };
  const goals = [
    ...Array.from({ length: homeGoals }, () => goal(fixture.home_id, fixture.home_name)),
    ...Array.from({ length: awayGoals }, () => goal(fixture.away_id, fixture.away_name)),
  ];
  const incidents = Array.from({ length: 4 }, (): MatchEventView => {
    const minute = draw(random, 5, 88);
    const teamId = random() > 0.5 ? fixture.home_id : fixture.away_id;
    const incident = pick(random, MATCH_INCIDENTS);
    return { minute, team_id: teamId, kind: incident.kind, text: incident.text, player: null };
  });
  // Goals are listed before incidents, so the stable sort puts a goal first within a minute.
  const play = [...goals, ...incidents].sort((a, b) => a.minute - b.minute);
  return [
    {
      minute: 0,
      team_id: fixture.home_id,
      kind: 'kickoff',
      text: `Kick-off at ${fixture.home_name}. ${fixture.away_name} get us underway.`,
      player: null,
    },
    ...play,
    {
      minute: 90,
      team_id: fixture.home_id,
      kind: 'fulltime',
      text: `Full time: ${fixture.home_name} ${homeGoals}–${awayGoals} ${fixture.away_name}.`,
      player: null,
    },
  ];
}
