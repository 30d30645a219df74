import type { Difficulty, GameView, NewGameOptions, TacticsView, TrainingFocusKey } from '../client/types';
import { type Args, euroArg, numberArg, textArg } from './args';
import { advanceDay } from './calendar';
import { contracts, offerRenewal } from './contracts';
import { commitDraft, draftPool } from './draft';
import { hostStatus, startHost, stopHost } from './hosting';
import { finishMatch, makeSub, simTo, startMatch } from './liveMatch';
import { acceptOffer, makeOffer, rejectOffer, transferMarket } from './market';
import { makeNewGame } from './newGame';
import { browserRandom, seededRandom } from './random';
import { NO_GAME, refuse } from './refusal';
import { listSaves, loadGame, saveGame } from './saves';
import { scoutPlayer, scoutSearch, scoutingView, signPlayer } from './scouting';
import { store } from './state';
import { COUNTRY_TEMPLATES } from './tables';
import { upgradeFacility, upgradeStadium } from './upgrades';

type Command = (args: Args) => unknown;

function needsGame(run: (game: GameView, args: Args) => unknown, missing = NO_GAME): Command {
  return (args) => run(store.game ?? refuse(missing), args);
}

function objectArg(args: Args, key: string): Args {
  const value = args[key];
  return typeof value === 'object' && value !== null ? (value as Args) : {};
}

function readOptions(opts: Args): NewGameOptions {
  return {
    club_name: textArg(opts, 'club_name') ?? '',
    country: textArg(opts, 'country') ?? '',
    difficulty: (textArg(opts, 'difficulty') ?? 'medium') as Difficulty,
    primary_color: textArg(opts, 'primary_color'),
    secondary_color: textArg(opts, 'secondary_color'),
    city: textArg(opts, 'city'),
    founder_background: textArg(opts, 'founder_background'),
  };
}

/** A new game replaces the game, the generator and the played reports; page-wide state stays. */
function newGame(args: Args): GameView {
  const opts = objectArg(args, 'opts');
  const options = readOptions(opts);
  const seed = numberArg(opts, 'seed') ?? Math.floor(browserRandom() * 1e9);
  store.rng = seededRandom(seed);
  store.matches = new Map();
  store.hideGated = options.difficulty === 'hard';
  store.game = makeNewGame(store.rng, options, store.hideGated);
  return store.game;
}

/** The most entries a line-up, or its list of positions, may hold: a side fields eleven. */
const TACTICS_LIST_LIMIT = 64;

function checkTacticsList(list: unknown, what: string, entries: string) {
  if (Array.isArray(list) && list.length > TACTICS_LIST_LIMIT) {
    refuse(`The ${what} is too long — keep it to ${TACTICS_LIST_LIMIT} ${entries}.`);
  }
}

function setTactics(game: GameView, args: Args): GameView {
  const squad = game.squads.find((s) => s.team_id === numberArg(args, 'team_id'));
  if (!squad) refuse(`Unknown team ${String(args.team_id)}.`);
  const tactics = objectArg(args, 'tactics');
  checkTacticsList(tactics.lineup, 'line-up', 'players');
  checkTacticsList(tactics.positions, 'list of positions', 'positions');
  squad.tactics = structuredClone(args.tactics) as TacticsView;
  return game;
}

const COMMANDS = new Map<string, Command>(
  Object.entries({
    new_game: newGame,
    get_state: needsGame((game) => game, 'No game in progress. Start a new game first.'),
    advance_day: needsGame((game) => advanceDay(store.rng, game, store.matches)),
    get_match: (args) =>
      store.matches.get(numberArg(args, 'match_id') ?? -1) ??
      refuse(`Match ${String(args.match_id)} has not been played.`),
    set_tactics: needsGame(setTactics),
    set_training_focus: needsGame((game, args) => {
      game.training_focus = textArg(args, 'focus') as TrainingFocusKey;
      return game;
    }),
    set_delegate_training: needsGame((game, args) => {
      game.training_delegated = args.delegated === true;
      return game;
    }),
    founder_draft_pool: needsGame((game) => {
      if (!game.founder_draft_available) refuse('Founder draft is not available yet.');
      return draftPool(store.rng);
    }),
    founder_draft_commit: needsGame((game, args) => {
      if (!game.founder_draft_available) refuse('Founder draft is not available.');
      const picks = Array.isArray(args.picks) ? args.picks.length : 0;
      return commitDraft(store.rng, game, picks, args.auto_build === true, store.hideGated);
    }),
    list_saves: listSaves,
    save_game: needsGame((game, args) => saveGame(game, textArg(args, 'slot') ?? '')),
    load_game: (args) => loadGame(textArg(args, 'slot') ?? ''),
    country_templates: () => COUNTRY_TEMPLATES,
    start_host: startHost,
    stop_host: stopHost,
    host_status: hostStatus,

    start_match: needsGame(startMatch),
    sim_to: (args) => simTo(browserRandom, numberArg(args, 'minute')),
    make_sub: (args) => makeSub(numberArg(args, 'off'), numberArg(args, 'on')),
    finish_match: needsGame(finishMatch),
    scout_player: needsGame((game, args) => scoutPlayer(store.rng, game, numberArg(args, 'player_id'))),
    scouting: () => scoutingView(store.game),
    scout_search: needsGame((game, args) => scoutSearch(browserRandom, game, textArg(args, 'focus') ?? 'domestic')),
    sign_player: needsGame((game, args) => signPlayer(game, numberArg(args, 'player_id'))),
    transfer_market: needsGame((game) => transferMarket(browserRandom, game)),
    make_offer: needsGame((game, args) => makeOffer(game, euroArg(args, 'fee'))),
    accept_offer: needsGame((game, args) => acceptOffer(game, numberArg(args, 'offer_id'))),
    reject_offer: needsGame((game, args) => rejectOffer(game, numberArg(args, 'offer_id'))),
    contracts: needsGame(contracts),
    offer_renewal: needsGame((game, args) => offerRenewal(game, euroArg(args, 'wage'))),
    upgrade_facility: needsGame((game, args) => upgradeFacility(game, textArg(args, 'kind'))),
    upgrade_stadium: needsGame(upgradeStadium),
  }),
);

/**
 * Answers one command at once, or throws its refusal. The reply is a detached copy, as a real
 * backend's JSON would be, so the page never holds the simulation's own objects.
 */
export function answerCommand(command: string, args: Args): unknown {
  const run = COMMANDS.get(command) ?? refuse(`Unknown command: ${command}`);
  return structuredClone(run(args));
}
