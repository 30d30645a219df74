import type { FixtureView, GameView, GatewayView, ObjectiveView, TableRowView } from '../client/types';
import { postNews } from './inbox';
import type { Random } from './random';
import { sortTable } from './standings';
import { USER_TEAM_ID, teamColor } from './teams';

export const GATEWAY_FIXTURES = 12;
export const GATEWAY_POINTS_TARGET = 20;

export function makeGateway(table: TableRowView[]): GatewayView {
  return {
    played: 0,
    total: GATEWAY_FIXTURES,
    points: 0,
    points_target: GATEWAY_POINTS_TARGET,
    wins: 0,
    draws: 0,
    losses: 0,
    status: 'in_progress',
    table,
  };
}

/** Twelve weekly rounds against the rivals in turn, at home in the even rounds. */
export function gatewayFixtures(random: Random, table: TableRowView[], clubColor: string): FixtureView[] {
  const [user, ...rivals] = table;
  return Array.from({ length: GATEWAY_FIXTURES }, (_, k) => {
    const rival = rivals[k % rivals.length];
    const [home, away] = k % 2 === 0 ? [user, rival] : [rival, user];
    return {
      match_id: 5000 + k,
      competition: 'Youth Gateway',
      round: k + 1,
      day: 7 * (k + 1),
      home_id: home.team_id,
      away_id: away.team_id,
      home_name: home.name,
      away_name: away.name,
      home_color: teamColor(random, home.team_id, clubColor),
      away_color: teamColor(random, away.team_id, clubColor),
      played: false,
      home_goals: null,
      away_goals: null,
      is_player: true,
    };
  });
}

export function gatewayObjectives(gateway: GatewayView): ObjectiveView[] {
  return [
    {
      title: 'Clear the Youth Gateway',
      detail: `Reach ${gateway.points_target} points across ${gateway.total} academy fixtures to earn a senior licence.`,
      done: false,
    },
    { title: 'Blood the academy', detail: 'Give minutes to your most promising U16 talents.', done: false },
    { title: 'Stay solvent', detail: "Keep the club's balance above zero through the gateway season.", done: false },
  ];
}

/** After a gateway round: the record follows the user's row, and the last round decides the licence. */
export function settleGatewayRound(game: GameView, gateway: GatewayView): void {
  const row = gateway.table.find((r) => r.team_id === USER_TEAM_ID);
  gateway.played += 1;
  if (row) {
    gateway.points = row.points;
    gateway.wins = row.won;
    gateway.draws = row.drawn;
    gateway.losses = row.lost;
  }
  sortTable(gateway.table);
  if (gateway.played < gateway.total) return;
  if (gateway.points >= gateway.points_target) {
    gateway.status = 'passed';
    game.founder_draft_available = true;
    if (game.objectives.length > 0) game.objectives[0].done = true;
    postNews(
      game,
      'Gateway cleared!',
      `You reached ${gateway.points} points and earned a senior licence. Time to build the first-team squad — head to the Founder Draft.`,
      'milestone',
    );
  } else {
    gateway.status = 'failed';
    game.phase = 'failed';
    postNews(
      game,
      'Gateway failed',
      `You finished on ${gateway.points} of a required ${gateway.points_target}. The academy licence is withdrawn.`,
      'milestone',
    );
  }
}
