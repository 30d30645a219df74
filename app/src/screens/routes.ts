import type { ComponentType } from 'preact';
import { placeholder } from './Placeholder';

// One line per screen: the screen key the navigation sets, and what shows for it.
export const screenRoutes: Readonly<Record<string, ComponentType>> = {
  dashboard: placeholder('Dashboard'),
  squad: placeholder('Squad'),
  contracts: placeholder('Contracts'),
  tactics: placeholder('Tactics'),
  match: placeholder('Match Center'),
  training: placeholder('Training'),
  gateway: placeholder('Competition'),
  draft: placeholder('Founder Draft'),
  scouting: placeholder('Scouting'),
  transfers: placeholder('Transfers'),
  finance: placeholder('Finance'),
  facilities: placeholder('Stadium & Facilities'),
  playtogether: placeholder('Play Together'),
  saves: placeholder('Saves'),
};

/** Any key without a screen, the initial "new" included, shows the dashboard. */
export function routedScreenKey(screen: string): string {
  return Object.hasOwn(screenRoutes, screen) ? screen : 'dashboard';
}
