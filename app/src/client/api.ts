import { callCommand } from './command';
import type {
  AdvanceDayResult,
  AdvanceMode,
  ContractsView,
  CountryTemplateView,
  DealResult,
  FacilityKindKey,
  FinishMatchResult,
  FounderDraftPoolView,
  GameView,
  HostStatus,
  LiveMatchView,
  MatchReportView,
  NewGameOptions,
  SaveSlotSummary,
  ScoutFocus,
  ScoutingView,
  ScoutReportView,
  TacticsInput,
  TrainingFocusKey,
  TransferMarketView,
} from './types';

function send<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return callCommand(command, args) as Promise<T>;
}

// Number fields can hold fractions; the backend counts whole euros.
const wholeEuros = (amount: number) => Math.round(amount);

export const api = {
  newGame: (opts: NewGameOptions) => send<GameView>('new_game', { opts }),
  getState: () => send<GameView>('get_state'),
  advanceDay: (mode: AdvanceMode) => send<AdvanceDayResult>('advance_day', { mode }),
  getMatch: (matchId: number) => send<MatchReportView>('get_match', { match_id: matchId }),
  startMatch: () => send<LiveMatchView>('start_match'),
  simTo: (minute: number) => send<LiveMatchView>('sim_to', { minute }),
  makeSub: (off: number, on: number) => send<LiveMatchView>('make_sub', { off, on }),
  finishMatch: () => send<FinishMatchResult>('finish_match'),
  setTactics: (teamId: number, tactics: TacticsInput) => send<GameView>('set_tactics', { team_id: teamId, tactics }),
  setTrainingFocus: (focus: TrainingFocusKey) => send<GameView>('set_training_focus', { focus }),
  setDelegateTraining: (delegated: boolean) => send<GameView>('set_delegate_training', { delegated }),
  founderDraftPool: () => send<FounderDraftPoolView>('founder_draft_pool'),
  founderDraftCommit: (picks: number[], autoBuild: boolean) =>
    send<GameView>('founder_draft_commit', { picks, auto_build: autoBuild }),
  scoutPlayer: (playerId: number) => send<ScoutReportView>('scout_player', { player_id: playerId }),
  upgradeFacility: (kind: FacilityKindKey) => send<GameView>('upgrade_facility', { kind }),
  upgradeStadium: () => send<GameView>('upgrade_stadium'),
  scouting: () => send<ScoutingView>('scouting'),
  scoutSearch: (focus: ScoutFocus) => send<ScoutingView>('scout_search', { focus }),
  signPlayer: (playerId: number) => send<GameView>('sign_player', { player_id: playerId }),
  contracts: () => send<ContractsView>('contracts'),
  offerRenewal: (playerId: number, years: number, wage: number) =>
    send<DealResult>('offer_renewal', { player_id: playerId, years, wage: wholeEuros(wage) }),
  transferMarket: () => send<TransferMarketView>('transfer_market'),
  makeOffer: (playerId: number, fee: number) =>
    send<DealResult>('make_offer', { player_id: playerId, fee: wholeEuros(fee) }),
  acceptOffer: (offerId: number) => send<DealResult>('accept_offer', { offer_id: offerId }),
  rejectOffer: (offerId: number) => send<GameView>('reject_offer', { offer_id: offerId }),
  listSaves: () => send<SaveSlotSummary[]>('list_saves'),
  saveGame: (slot: string) => send<SaveSlotSummary>('save_game', { slot }),
  loadGame: (slot: string) => send<GameView>('load_game', { slot }),
  countryTemplates: () => send<CountryTemplateView[]>('country_templates'),
};

export const hostApi = {
  start: (port?: number) => send<HostStatus>('start_host', port === undefined ? {} : { port }),
  stop: () => send<HostStatus>('stop_host'),
  status: () => send<HostStatus>('host_status'),
};
