import type { MatchSides } from './types';

interface DualBarProps {
  label: string;
  home: number;
  away: number;
  homeColor: string;
  awayColor: string;
  suffix?: string;
}

/** The home share of a split bar, in percent; two zeros leave the whole track to the away side. */
export function homeShare(home: number, away: number): number {
  const total = home + away || 1;
  return (home / total) * 100;
}

export function DualBar({ label, home, away, homeColor, awayColor, suffix = '' }: DualBarProps) {
  const share = homeShare(home, away);
  return (
    <div class="dual-bar" style={{ '--home-c': homeColor, '--away-c': awayColor }}>
      <b>
        {home}
        {suffix}
      </b>
      <div class="track">
        <div class="h" style={{ width: `${share}%` }} />
        <div class="a" style={{ width: `${100 - share}%` }} />
      </div>
      <b class="num">
        {away}
        {suffix}
      </b>
      <div class="cap">{label}</div>
    </div>
  );
}

export interface MatchFigures {
  possession: number;
  homeShots: number;
  awayShots: number;
  homeOnTarget: number;
  awayOnTarget: number;
}

interface MatchStatsPanelProps {
  sides: MatchSides;
  figures: MatchFigures;
  title?: string;
}

export function MatchStatsPanel({ sides, figures, title = 'Match stats' }: MatchStatsPanelProps) {
  const colors = { homeColor: sides.home_color, awayColor: sides.away_color };
  const possession = Math.round(figures.possession);
  return (
    <div class="mx-panel">
      <div class="h">{title}</div>
      <DualBar label="Possession" home={possession} away={100 - possession} suffix="%" {...colors} />
      <DualBar label="Shots" home={figures.homeShots} away={figures.awayShots} {...colors} />
      <DualBar label="On target" home={figures.homeOnTarget} away={figures.awayOnTarget} {...colors} />
    </div>
  );
}
