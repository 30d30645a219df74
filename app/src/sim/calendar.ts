import type { AdvanceDayResult, FixtureView, GameView, MatchReportView } from '../client/types';
import { settleGatewayRound } from './gateway';
import { book } from './ledger';
import { playFixture } from './matchday';
import { type Random, draw } from './random';
import { currentTable, playOtherRows, recordResult, sortTable, userPosition } from './standings';
import { SEASON_WORDS } from './tables';
import { USER_TEAM_ID } from './teams';

export const PRESEASON_LABEL = 'Preseason — Week 0';

export function dateLabel(day: number): string {
  const week = Math.floor(day / 7);
  return `Week ${week} — ${SEASON_WORDS[Math.floor(week / 4) % 4]}`;
}

/** One step of the calendar: the user's next fixture, or a quiet week when none is left. */
export function advanceDay(random: Random, game: GameView, reports: Map<number, MatchReportView>): AdvanceDayResult {
  if (game.phase === 'failed') {
    return { state: game, played_match_id: null, message: "The club's journey has ended." };
  }
  const fixture = game.fixtures.find((f) => !f.played && f.is_player);
  if (!fixture) {
    game.day += 7;
    game.date_label = dateLabel(game.day);
    return { state: game, played_match_id: null, message: 'A quiet week of training. No fixtures scheduled.' };
  }

  game.day = fixture.day;
  game.date_label = dateLabel(game.day);
  const report = playFixture(random, game, fixture);
  reports.set(fixture.match_id, report);
  fixture.played = true;
  fixture.home_goals = report.home_goals;
  fixture.away_goals = report.away_goals;
  applyResult(random, game, fixture);

  game.squads[0].players.forEach((player, index) => {
    if (index < 11) player.season_minutes += 90;
    player.condition = Math.max(50, Math.min(100, player.condition + draw(random, -12, 6)));
  });
  book(game, -game.finance.weekly_wages, 'Weekly wages');
  book(game, draw(random, 800, 4200), 'Matchday income');

  const userAtHome = fixture.home_id === USER_TEAM_ID;
  const userGoals = userAtHome ? report.home_goals : report.away_goals;
  const otherGoals = userAtHome ? report.away_goals : report.home_goals;
  const outcome = userGoals > otherGoals ? 'win' : userGoals === otherGoals ? 'draw' : 'loss';
  return {
    state: game,
    played_match_id: fixture.match_id,
    message: `${fixture.home_name} ${report.home_goals}–${report.away_goals} ${fixture.away_name} — a ${outcome}.`,
  };
}

function applyResult(random: Random, game: GameView, fixture: FixtureView): void {
  const table = currentTable(game);
  if (!table) return;
  const homeGoals = fixture.home_goals ?? 0;
  const awayGoals = fixture.away_goals ?? 0;
  const home = table.find((row) => row.team_id === fixture.home_id);
  const away = table.find((row) => row.team_id === fixture.away_id);
  if (home) recordResult(home, homeGoals, awayGoals);
  if (away) recordResult(away, awayGoals, homeGoals);
  playOtherRows(random, table, [fixture.home_id, fixture.away_id]);

  if (game.phase === 'youth_gateway' && game.gateway) {
    settleGatewayRound(game, game.gateway);
  } else if (game.league) {
    sortTable(game.league.table);
    game.league.player_position = userPosition(game.league.table);
  }
}
