import type { ComponentType } from 'preact';
import { CompetitionScreen } from './competition/CompetitionScreen';
import { ContractsScreen } from './contracts/ContractsScreen';
import { DashboardScreen } from './dashboard/DashboardScreen';
import { FounderDraftScreen } from './draft/FounderDraftScreen';
import { FacilitiesScreen } from './facilities/FacilitiesScreen';
import { FinanceScreen } from './finance/FinanceScreen';
import { MatchCenterScreen } from './match/MatchCenterScreen';
import { ScoutingScreen } from './market/ScoutingScreen';
import { TransfersScreen } from './market/TransfersScreen';
import { PlayTogetherScreen } from './system/PlayTogetherScreen';
import { SavesScreen } from './system/SavesScreen';
import { SquadScreen } from './squad/SquadScreen';
import { TacticsScreen } from './tactics/TacticsScreen';
import { TrainingScreen } from './training/TrainingScreen';

// One line per screen: the screen key the navigation sets, and what shows for it.
export const screenRoutes: Readonly<Record<string, ComponentType>> = {
  dashboard: DashboardScreen,
  squad: SquadScreen,
  contracts: ContractsScreen,
  tactics: TacticsScreen,
  match: MatchCenterScreen,
  training: TrainingScreen,
  gateway: CompetitionScreen,
  draft: FounderDraftScreen,
  scouting: ScoutingScreen,
  transfers: TransfersScreen,
  finance: FinanceScreen,
  facilities: FacilitiesScreen,
  playtogether: PlayTogetherScreen,
  saves: SavesScreen,
};

/** Any key without a screen, the initial "new" included, shows the dashboard. */
export function routedScreenKey(screen: string): string {
  return Object.hasOwn(screenRoutes, screen) ? screen : 'dashboard';
}
