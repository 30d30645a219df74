import type { FixtureView, FounderDraftPoolView, GameView } from '../client/types';
import { postNews } from './inbox';
import { makePlayer } from './players';
import { type Random, draw, pick } from './random';
import { sortTable, userPosition } from './standings';
import { DRAFT_SCOUT_NOTES } from './tables';
import { USER_TEAM_ID, defaultTactics, makeTable, teamColor } from './teams';

const POOL_SIZE = 22;
const AUTO_BUILD_SIZE = 18;
const MIN_SQUAD = 11;

/** A fresh pool every time, with new ids. */
export function draftPool(random: Random): FounderDraftPoolView {
  const candidates = Array.from({ length: POOL_SIZE }, () => {
    const player = makePlayer(random, 'senior', false);
    return {
      player_id: player.id,
      name: player.name,
      age: player.age,
      position: player.position,
      overall: player.overall,
      scout_note: pick(random, DRAFT_SCOUT_NOTES),
      asking_wage: draw(random, 600, 3200),
    };
  });
  return {
    budget: 90000,
    projection:
      'With a disciplined draft you can assemble a mid-table primary-division side. Balance youth against ready-now experience.',
    candidates,
  };
}

/** The club turns senior: a new first team (not the picked players), a league and its fixtures. */
export function commitDraft(
  random: Random,
  game: GameView,
  pickCount: number,
  autoBuild: boolean,
  hidden: boolean,
): GameView {
  const size = autoBuild ? AUTO_BUILD_SIZE : Math.max(pickCount, MIN_SQUAD);
  const players = Array.from({ length: size }, () => makePlayer(random, 'senior', hidden));
  const youth = game.squads[0];
  game.squads = [
    { team_id: USER_TEAM_ID, level: 'senior', tactics: defaultTactics(), players },
    ...(youth ? [{ ...youth, team_id: 2 }] : []),
  ];

  const table = makeTable(random, game.club.name, game.country.league_size);
  sortTable(table);
  const leagueName = `${game.country.adjective} Primary Division`;
  game.league = { name: leagueName, table, player_position: userPosition(table) };
  game.phase = 'senior';
  game.founder_draft_available = false;
  game.finance.transfer_budget = 45000;
  game.finance.weekly_wages = players.reduce((sum) => sum + draw(random, 700, 2600), 0);
  game.fixtures = leagueFixtures(random, game, leagueName);
  game.objectives = [
    {
      title: 'Survive the Primary Division',
      detail: 'Finish outside the relegation places in your first senior season.',
      done: false,
    },
    {
      title: 'Establish an identity',
      detail: 'Settle on a formation and mentality that suits your squad.',
      done: false,
    },
  ];
  postNews(
    game,
    'Senior squad assembled',
    `${size} players sign on. ${game.club.name} take their place in the ${leagueName}.`,
    'milestone',
  );
  return game;
}

/** One fixture against each rival in table order, at home against those at even positions. */
function leagueFixtures(random: Random, game: GameView, competition: string): FixtureView[] {
  const table = game.league?.table ?? [];
  const user = table.find((row) => row.is_player);
  const rivals = table.filter((row) => !row.is_player);
  if (!user) return [];
  return rivals.map((rival, i) => {
    const [home, away] = i % 2 === 0 ? [user, rival] : [rival, user];
    return {
      match_id: 7000 + i,
      competition,
      round: i + 1,
      day: 7 * (i + 1),
      home_id: home.team_id,
      away_id: away.team_id,
      home_name: home.name,
      away_name: away.name,
      home_color: teamColor(random, home.team_id, game.club.primary_color),
      away_color: teamColor(random, away.team_id, game.club.primary_color),
      played: false,
      home_goals: null,
      away_goals: null,
      is_player: true,
    };
  });
}
