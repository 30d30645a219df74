// The records the backend answers and the argument records the page sends.
// Money is always a count of whole euros; ids are integers.

export type Phase = 'youth_gateway' | 'senior' | 'failed';
export type Difficulty = 'easy' | 'medium' | 'hard';
export type TeamLevelKey = 'senior' | 'u16' | 'u14';
export type MentalityKey = 'very_defensive' | 'defensive' | 'balanced' | 'attacking' | 'very_attacking';
export type TrainingFocusKey =
  | 'balanced'
  | 'fitness'
  | 'technical'
  | 'tactical'
  | 'attacking'
  | 'defensive'
  | 'youth_development'
  | 'recovery';
export type FacilityKindKey =
  | 'training_pitches'
  | 'youth_academy'
  | 'medical_centre'
  | 'gym_strength'
  | 'analytics_dept'
  | 'scouting_office';
export type ContractStatusKey = 'active' | 'expiring' | 'expired';
export type GatewayStatus = 'in_progress' | 'passed' | 'failed';
export type AdvanceMode = 'day' | 'week' | 'to_match' | 'play';
export type ScoutFocus = 'youth' | 'domestic' | 'bargains';

export interface GameView {
  version: string;
  schema_version: number;
  phase: Phase;
  difficulty: Difficulty;
  date_label: string;
  day: number;
  club: ClubView;
  country: CountryView;
  finance: FinanceView;
  training_focus: TrainingFocusKey;
  training_delegated: boolean;
  gateway: GatewayView | null;
  league: LeagueView | null;
  u14: LeagueView | null;
  squads: SquadView[];
  fixtures: FixtureView[];
  inbox: InboxItemView[];
  objectives: ObjectiveView[];
  facilities: FacilityView[];
  founder_draft_available: boolean;
}

export interface ClubView {
  id: number;
  name: string;
  short_name: string;
  city: string;
  primary_color: string;
  secondary_color: string;
  reputation: number;
  identity: string;
  founding_story: string;
  stadium: StadiumView | null;
}

export interface StadiumView {
  name: string;
  capacity: number;
  quality: number;
  stage: string;
  upgrade_cost: number | null;
}

export interface CountryView {
  id: number;
  name: string;
  adjective: string;
  size: string;
  league_size: number;
}

export interface LedgerEntry {
  day: number;
  amount: number;
  reason: string;
}

export interface FinanceView {
  balance: number;
  weekly_wages: number;
  transfer_budget: number;
  /** At most 50 entries, newest first. */
  ledger: LedgerEntry[];
}

export interface GatewayView {
  played: number;
  total: number;
  points: number;
  points_target: number;
  wins: number;
  draws: number;
  losses: number;
  status: GatewayStatus;
  table: TableRowView[];
}

export interface LeagueView {
  name: string;
  table: TableRowView[];
  player_position: number | null;
}

export interface TableRowView {
  team_id: number;
  name: string;
  is_player: boolean;
  played: number;
  won: number;
  drawn: number;
  lost: number;
  gf: number;
  ga: number;
  gd: number;
  points: number;
}

export interface SquadView {
  team_id: number;
  level: TeamLevelKey;
  tactics: TacticsView;
  players: PlayerView[];
}

export interface TacticsView {
  formation: string;
  mentality: MentalityKey;
  pressing: number;
  defensive_line: number;
  tempo: number;
  width: number;
  lineup: number[];
  positions: [number, number][];
}

export interface PlayerView {
  id: number;
  name: string;
  age: number;
  position: string;
  overall: number;
  potential: number | null;
  talent_level: number | null;
  morale: number | null;
  condition: number;
  attributes: Record<string, number>;
  distinct_talent: boolean;
  season_minutes: number;
  injured: boolean;
  return_in_days: number | null;
}

export interface FixtureView {
  match_id: number;
  competition: string;
  round: number;
  day: number;
  home_id: number;
  away_id: number;
  home_name: string;
  away_name: string;
  home_color: string;
  away_color: string;
  played: boolean;
  home_goals: number | null;
  away_goals: number | null;
  is_player: boolean;
}

export interface InboxItemView {
  day: number;
  title: string;
  body: string;
  kind: string;
}

export interface ObjectiveView {
  title: string;
  detail: string;
  done: boolean;
}

export interface FacilityView {
  kind: FacilityKindKey;
  name: string;
  level: number;
  max_level: number;
  effect: string;
  upgrade_cost: number | null;
}

export interface AdvanceDayResult {
  state: GameView;
  played_match_id: number | null;
  message: string;
}

export interface MatchEventView {
  minute: number;
  team_id: number;
  kind: string;
  text: string;
  player: string | null;
}

export interface LineupPlayerView {
  player_id: number;
  name: string;
  position: string;
  overall: number;
  injured: boolean;
  condition: number;
  rating: number | null;
  attributes: Record<string, number>;
}

export interface LiveMatchView {
  fixture_id: number;
  competition: string;
  home_name: string;
  away_name: string;
  home_color: string;
  away_color: string;
  home_goals: number;
  away_goals: number;
  home_possession: number;
  home_shots: number;
  away_shots: number;
  home_on_target: number;
  away_on_target: number;
  minute: number;
  finished: boolean;
  events: MatchEventView[];
  player_is_home: boolean;
  subs_remaining: number;
  lineup: LineupPlayerView[];
  bench: LineupPlayerView[];
}

export interface MatchStats {
  home_shots: number;
  away_shots: number;
  home_on_target: number;
  away_on_target: number;
  home_possession: number;
}

export interface MatchRatingView {
  player: string;
  team_id: number;
  rating: number;
}

export interface MatchReportView {
  match_id: number;
  competition: string;
  home_name: string;
  away_name: string;
  home_color: string;
  away_color: string;
  home_goals: number;
  away_goals: number;
  stats: MatchStats;
  events: MatchEventView[];
  ratings: MatchRatingView[];
}

export interface FinishMatchResult {
  match_view: MatchReportView;
  state: GameView;
  message: string;
}

export interface DealResult {
  accepted: boolean;
  message: string;
  state: GameView;
}

export interface ContractRowView {
  player_id: number;
  name: string;
  position: string;
  age: number;
  overall: number;
  wage: number;
  end_season: number;
  seasons_left: number;
  status: ContractStatusKey;
  renewable: boolean;
  suggested_wage: number;
  desired_wage: number | null;
  mood: string | null;
}

export interface ContractsView {
  rows: ContractRowView[];
}

export interface ProspectView {
  player_id: number;
  name: string;
  age: number;
  position: string;
  overall: number;
  current_estimate: string;
  potential_estimate: string;
  asking_fee: number;
  asking_wage: number;
  note: string;
  can_sign: boolean;
}

export interface ScoutingView {
  balance: number;
  scout_cost: number;
  prospects: ProspectView[];
}

export interface ScoutReportView {
  player_id: number;
  name: string;
  current_estimate: string;
  potential_estimate: string;
  position_fit: string;
  confidence: number;
  notes: string;
}

export interface TransferTargetView {
  player_id: number;
  name: string;
  club: string;
  position: string;
  age: number;
  overall: number;
  value: number;
  ability_estimate: string;
}

export interface IncomingOfferView {
  offer_id: number;
  player_id: number;
  player_name: string;
  position: string;
  overall: number;
  from_club: string;
  fee: number;
  value: number;
}

export interface TransferMarketView {
  budget: number;
  targets: TransferTargetView[];
  incoming: IncomingOfferView[];
}

export interface DraftCandidateView {
  player_id: number;
  name: string;
  age: number;
  position: string;
  overall: number;
  scout_note: string;
  asking_wage: number;
}

export interface FounderDraftPoolView {
  budget: number;
  projection: string;
  candidates: DraftCandidateView[];
}

export interface SaveSlotSummary {
  slot: string;
  label: string;
  club_name: string;
  schema_version: number;
  game_version: string;
  day: number;
  phase: Phase;
}

export interface CountryTemplateView {
  name: string;
  adjective: string;
  size: string;
  league_size: number;
}

export interface HostStatus {
  hosting: boolean;
  port: number;
  urls: string[];
}

/** The options of `new_game`; the page never sends a `seed`, the simulation accepts one. */
export interface NewGameOptions {
  club_name: string;
  country: string;
  difficulty: Difficulty;
  primary_color?: string;
  secondary_color?: string;
  city?: string;
  founder_background?: string;
  seed?: number;
}

/** The eight keys `set_tactics` takes; sliders and coordinates are 0 to 100. */
export interface TacticsInput {
  formation: string;
  mentality: string;
  pressing: number;
  defensive_line: number;
  tempo: number;
  width: number;
  lineup: number[];
  positions: [number, number][];
}
