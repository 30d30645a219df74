import type { CountryTemplateView, FacilityKindKey } from '../client/types';

// prettier-ignore
export const FIRST_NAMES = [
  'Milan', 'Deniz', 'Kai', 'Luca', 'Noah', 'Theo', 'Aron', 'Idris', 'Femi', 'Yuki', 'Pavel', 'Sami', 'Ravi', 'Bruno',
  'Emre', 'Diego', 'Jonas', 'Levi', 'Amir', 'Nikola', 'Sten', 'Oscar', 'Hugo', 'Marek',
] as const;

// prettier-ignore
export const LAST_NAMES = [
  'Vos', 'Kern', 'Adeyemi', 'Rossi', 'Bauer', 'Nowak', 'Silva', 'Haas', 'Okafor', 'Larsen', 'Ferreira', 'Demir',
  'Costa', 'Nagy', 'Weber', 'Ilic', 'Petrov', 'Moreau', 'Kovac', 'Andersen', 'Yilmaz', 'Sato', 'Blom', 'Reid',
] as const;

export const PLAYER_POSITIONS = ['GK', 'RB', 'CB', 'LB', 'DM', 'CM', 'AM', 'RW', 'LW', 'ST'] as const;

/** Prospects and transfer targets use the coarser scouting positions. */
export const MARKET_POSITIONS = ['GK', 'CD', 'WD', 'DM', 'CM', 'AM', 'WA', 'CF'] as const;

// prettier-ignore
export const PLAYER_ATTRIBUTES = [
  'pace', 'shooting', 'passing', 'dribbling', 'defending', 'physical', 'vision', 'composure', 'stamina',
  'positioning',
] as const;

export const COUNTRY_TEMPLATES: readonly CountryTemplateView[] = [
  { name: 'Lowlands', adjective: 'Lowland', size: 'small', league_size: 12 },
  { name: 'Nordvik', adjective: 'Nordic', size: 'medium', league_size: 16 },
  { name: 'Ateria', adjective: 'Aterian', size: 'large', league_size: 20 },
  { name: 'Costa Verde', adjective: 'Verdean', size: 'medium', league_size: 18 },
  { name: 'Highmarch', adjective: 'Highmarch', size: 'small', league_size: 10 },
];

// prettier-ignore
export const CLUB_PLACES = [
  'Riverside', 'Oakvale', 'Fenwick', 'Marlow', 'Ashford', 'Brightside', 'Kingsmere', 'Harlow', 'Stonebridge',
  'Elmwood', 'Northgate', 'Westbrook', 'Cliffton', 'Redhill', 'Baymont', 'Fairwood', 'Longmoor', 'Silverdale',
] as const;

export const CLUB_ENDINGS = ['FC', 'United', 'Athletic', 'City', 'Rovers', 'Town'] as const;

export const CITIES = ['Aldermont', 'Port Rennick', 'Havenholm', 'Caldera', 'Westmere'] as const;

export const TEAM_PALETTE = ['#c0392b', '#8e44ad', '#2980b9', '#d35400', '#16a085', '#7f8c8d', '#f39c12'] as const;

export const DEFAULT_PRIMARY_COLOR = '#2f8f4e';
export const DEFAULT_SECONDARY_COLOR = '#12202b';

export const DEFAULT_FOUNDER_STORY =
  'A former lower-league midfielder who traded the boots for a clipboard, remortgaged the family home, and set out to build a club from the grassroots up.';

export interface FacilityTemplate {
  kind: FacilityKindKey;
  name: string;
  level: number;
  effect: string;
}

export const FACILITY_MAX_LEVEL = 5;

export const STARTING_FACILITIES: readonly FacilityTemplate[] = [
  { kind: 'training_pitches', name: 'Training Pitches', level: 2, effect: 'Faster all-round player development' },
  { kind: 'youth_academy', name: 'Youth Academy', level: 2, effect: 'Stronger youth intake and youth growth' },
  { kind: 'medical_centre', name: 'Medical Centre', level: 1, effect: 'Quicker recovery and fewer setbacks' },
  { kind: 'gym_strength', name: 'Gym & Strength Centre', level: 1, effect: 'Better physical development' },
  { kind: 'analytics_dept', name: 'Analytics Department', level: 0, effect: 'Sharper opposition and player data' },
  { kind: 'scouting_office', name: 'Scouting Office', level: 1, effect: 'More accurate scouting reports' },
];

export const DRAFT_SCOUT_NOTES = [
  'Composed on the ball, needs to add pace.',
  'Raw but the ceiling is high.',
  'A leader — organises the back line well.',
  'Clinical in the box, quiet elsewhere.',
  'Tireless engine, limited final ball.',
  'Elegant passer, can be bullied physically.',
] as const;

export const MATCH_INCIDENTS = [
  { kind: 'chance', text: 'A half-chance flashes wide of the post.' },
  { kind: 'card', text: 'The referee reaches for a yellow card after a late challenge.' },
  { kind: 'save', text: 'Brilliant reflex save keeps the scores level!' },
  { kind: 'corner', text: 'Corner swung in — headed clear at the near post.' },
] as const;

export const SEASON_WORDS = ['Autumn', 'Winter', 'Spring', 'Summer'] as const;

export const MOCK_VERSION = '0.1.0-mock';
export const MOCK_SCHEMA_VERSION = 3;
