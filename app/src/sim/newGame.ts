import type { FacilityView, GameView, NewGameOptions } from '../client/types';
import { PRESEASON_LABEL } from './calendar';
import { gatewayFixtures, gatewayObjectives, makeGateway } from './gateway';
import { makePlayer } from './players';
import { type Random, pick } from './random';
import {
  CITIES,
  COUNTRY_TEMPLATES,
  DEFAULT_FOUNDER_STORY,
  DEFAULT_PRIMARY_COLOR,
  DEFAULT_SECONDARY_COLOR,
  FACILITY_MAX_LEVEL,
  MOCK_SCHEMA_VERSION,
  MOCK_VERSION,
  STARTING_FACILITIES,
} from './tables';
import { USER_TEAM_ID, defaultTactics, makeTable, shortName } from './teams';
import { facilityUpgradeCost } from './upgrades';

const SQUAD_SIZE = 18;
const STARTING_BALANCE = 250000;
const STARTING_WAGES = 4200;

function startingFacilities(): FacilityView[] {
  return STARTING_FACILITIES.map((f) => ({
    ...f,
    max_level: FACILITY_MAX_LEVEL,
    upgrade_cost: facilityUpgradeCost(f.level),
  }));
}

/** A founded club in its gateway season; the draws follow a fixed order so a seed replays the same world. */
export function makeNewGame(random: Random, options: NewGameOptions, hidden: boolean): GameView {
  const clubName = options.club_name;
  const primaryColor = options.primary_color || DEFAULT_PRIMARY_COLOR;
  const secondaryColor = options.secondary_color || DEFAULT_SECONDARY_COLOR;
  const city = options.city?.trim() || pick(random, CITIES);
  const country = COUNTRY_TEMPLATES.find((c) => c.name === options.country) ?? COUNTRY_TEMPLATES[0];
  const story = options.founder_background?.trim() || DEFAULT_FOUNDER_STORY;

  const players = Array.from({ length: SQUAD_SIZE }, () => makePlayer(random, 'u16', hidden));
  const table = makeTable(random, clubName, 8);
  const gateway = makeGateway(table);
  const fixtures = gatewayFixtures(random, table, primaryColor);

  return {
    version: MOCK_VERSION,
    schema_version: MOCK_SCHEMA_VERSION,
    phase: 'youth_gateway',
    difficulty: options.difficulty,
    date_label: PRESEASON_LABEL,
    day: 0,
    club: {
      id: USER_TEAM_ID,
      name: clubName,
      short_name: shortName(clubName),
      city,
      primary_color: primaryColor,
      secondary_color: secondaryColor,
      reputation: 12,
      identity: 'Grassroots academy side',
      founding_story: story,
      stadium: {
        name: `${city} Community Ground`,
        capacity: 1800,
        quality: 22,
        stage: 'Small stadium',
        upgrade_cost: 1200000,
      },
    },
    country: { id: 1, ...country },
    finance: {
      balance: STARTING_BALANCE,
      weekly_wages: STARTING_WAGES,
      transfer_budget: 0,
      ledger: [
        { day: 0, amount: -STARTING_WAGES, reason: 'Weekly wages' },
        { day: 0, amount: STARTING_BALANCE, reason: 'Founder investment' },
      ],
    },
    training_focus: 'youth_development',
    training_delegated: false,
    gateway,
    league: null,
    u14: null,
    squads: [{ team_id: USER_TEAM_ID, level: 'u16', tactics: defaultTactics(), players }],
    fixtures,
    inbox: [
      {
        day: 0,
        title: `${clubName} is born`,
        body: `${story} The badge is stitched, the pitch is lined, and ${city} has a new football club.`,
        kind: 'founding',
      },
      {
        day: 0,
        title: 'The Gateway awaits',
        body: `The ${country.adjective} FA grants provisional academy status. Prove yourselves across ${gateway.total} fixtures.`,
        kind: 'competition',
      },
    ],
    objectives: gatewayObjectives(gateway),
    facilities: startingFacilities(),
    founder_draft_available: false,
  };
}
