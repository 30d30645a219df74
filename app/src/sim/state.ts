import type {
  GameView,
  HostStatus,
  IncomingOfferView,
  LiveMatchView,
  MatchReportView,
  ProspectView,
  SaveSlotSummary,
} from '../client/types';
import { type Random, seededRandom } from './random';

export interface SaveSlot {
  info: SaveSlotSummary;
  snapshot: GameView;
}

/** What a new game or a load replaces. */
export interface Store {
  game: GameView | null;
  /** Reports of fixtures played by the calendar, by match id. */
  matches: Map<number, MatchReportView>;
  /** Slots in the order each was first saved; a Map keeps that order when a slot is saved again. */
  saves: Map<string, SaveSlot>;
  rng: Random;
  /** On hard, generated players hide their potential, talent and morale. */
  hideGated: boolean;
}

/** What lives for the whole page, whatever game is played. */
export interface PageState {
  nextPlayerId: number;
  teamColors: Map<number, string>;
  host: HostStatus;
  liveMatch: LiveMatchView | null;
  shortlist: ProspectView[];
  nextProspectId: number;
  offers: IncomingOfferView[];
  nextOfferId: number;
}

export function notHosting(): HostStatus {
  return { hosting: false, port: 0, urls: [] };
}

function freshStore(): Store {
  return { game: null, matches: new Map(), saves: new Map(), rng: seededRandom(1), hideGated: false };
}

function freshPage(): PageState {
  return {
    nextPlayerId: 1001,
    teamColors: new Map(),
    host: notHosting(),
    liveMatch: null,
    shortlist: [],
    nextProspectId: 900001,
    offers: [],
    nextOfferId: 700001,
  };
}

export const store: Store = freshStore();
export const page: PageState = freshPage();

/** Back to a freshly loaded page: no game, no saves, no hosting, counters at their start. */
export function resetSimulation(): void {
  Object.assign(store, freshStore());
  Object.assign(page, freshPage());
}
