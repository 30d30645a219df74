import type { ComponentChildren } from 'preact';
import type { MatchRatingView, MatchReportView } from '../../client/types';
import { Pill } from '../../widgets/Pill';
import { ratingTone, type MatchFigures } from '../../widgets/match';
import { useDismiss } from '../../widgets/useDismiss';
import { playbackSpeeds } from './matchClock';

interface ViewerFrameProps {
  competition: string;
  ended: boolean;
  interactive?: boolean;
  close: () => void;
  /** What Esc does when a panel open inside the stage is to close first; else Esc closes. */
  escape?: () => void;
  children: ComponentChildren;
}

/** The overlay and stage of both viewers; Esc or a click outside the stage closes. */
export function ViewerFrame({ competition, ended, interactive = false, close, escape, children }: ViewerFrameProps) {
  const dismiss = useDismiss(close, escape);
  return (
    <div class="mx-overlay" onClick={dismiss}>
      <div class={interactive ? 'mx-stage interactive' : 'mx-stage'} role="dialog" aria-label={competition}>
        <div class="mx-topbar">
          <span class="comp">
            {competition}
            <span class={ended ? 'mx-live ft' : 'mx-live'}>
              <span class="dot" />
              {ended ? ' FULL TIME' : ' LIVE'}
            </span>
          </span>
          <button type="button" class="btn ghost sm" onClick={close}>
            ✕ Close
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

export function clockLabel(clock: number, fullTime: number, ended: boolean): string {
  return ended ? 'FT' : `${Math.min(fullTime, Math.floor(clock))}'`;
}

export function SpeedGroup({ speed, choose }: { speed: number; choose: (speed: number) => void }) {
  return (
    <div class="mx-speed" role="group" aria-label="Playback speed">
      {playbackSpeeds.map((option) => (
        <button
          type="button"
          key={option}
          class={option === speed ? 'on' : undefined}
          aria-pressed={option === speed}
          onClick={() => choose(option)}
        >
          {option}x
        </button>
      ))}
    </div>
  );
}

export function RatingsPanel({ ratings, locked }: { ratings: readonly MatchRatingView[]; locked: boolean }) {
  let body: ComponentChildren;
  if (locked) body = <div class="mx-locked">Ratings revealed at full time.</div>;
  else if (ratings.length === 0) body = <div class="mx-locked">No ratings.</div>;
  else {
    body = ratings.map((row, index) => (
      <div key={index} class="mx-rating">
        <span>{row.player}</span>
        <Pill tone={ratingTone(row.rating)}>{row.rating.toFixed(1)}</Pill>
      </div>
    ));
  }
  return (
    <div class="mx-panel">
      <div class="h">Player ratings</div>
      {body}
    </div>
  );
}

export function reportFigures(report: MatchReportView): MatchFigures {
  const { stats } = report;
  return {
    possession: stats.home_possession,
    homeShots: stats.home_shots,
    awayShots: stats.away_shots,
    homeOnTarget: stats.home_on_target,
    awayOnTarget: stats.away_on_target,
  };
}
