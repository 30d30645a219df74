import { useEffect, useMemo, useRef, useState, type MutableRef } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { LiveMatchView, MatchReportView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { useBannerInSight, usePressedControl } from '../../widgets/bannerInSight';
import { Spinner } from '../../widgets/Spinner';
import { SteadyLabel } from '../../widgets/SteadyLabel';
import { CommentaryFeed, MatchProgress, MatchStatsPanel, Scoreboard } from '../../widgets/match';
import { createLiveClock, halfTime, liveFullTime } from './liveClock';
import { SubstitutionPanel } from './SubstitutionPanel';
import { liveGoalTicks, newestFirst } from './timeline';
import { useScoreFlash } from './useScoreFlash';
import { clockLabel, RatingsPanel, reportFigures, SpeedGroup, ViewerFrame } from './ViewerParts';

/**
 * A refused step, substitution or finish, hung over what follows the match's controls so that the
 * control just pressed, the substitutions' Confirm among them, stays where it stood.
 */
function ViewerError({ error, pressed }: { error: string; pressed: MutableRef<Element | null> }) {
  const { dock, banner } = useBannerInSight(error, pressed);
  return (
    <div class="error-dock" ref={dock}>
      <div class="mx-error" role="alert" ref={banner}>
        {error}
      </div>
    </div>
  );
}

const playLabels = ['❚❚ Pause', '▶ Play'] as const;

interface LiveMatchViewerProps {
  initial: LiveMatchView;
  close: () => void;
}

/**
 * Plays the user's match in real time. Closing leaves the backend's match running, so
 * "Play Next" brings it back; the clock then starts at 0 again and only asks for minutes
 * past those already played.
 */
export function LiveMatchViewer({ initial, close }: LiveMatchViewerProps) {
  const { setGame, setLiveMatch } = useGame();
  const pressed = usePressedControl();
  const [view, setView] = useState(initial);
  const [report, setReport] = useState<MatchReportView | null>(null);
  const [clock, setClock] = useState(0);
  const [playing, setPlaying] = useState(true);
  const [speed, setSpeed] = useState(1);
  const [panelOpen, setPanelOpen] = useState(false);
  const [subBusy, setSubBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [finishing, setFinishing] = useState(false);

  const viewRef = useRef(view);
  viewRef.current = view;
  const live = useMemo(
    () =>
      createLiveClock({
        simTo: api.simTo,
        viewFinished: () => viewRef.current.finished,
        onClock: setClock,
        onView: setView,
        onStepError: setError,
      }),
    [],
  );
  useEffect(() => () => live.close(), []);

  const ended = report !== null || view.finished;

  useEffect(() => {
    if (!playing || ended) return undefined;
    live.clock.start(speed);
    return () => live.clock.stop();
  }, [playing, ended, speed]);

  useEffect(() => {
    if (report !== null || !(clock >= liveFullTime || view.finished)) return;
    if (!live.beginFinish()) return;
    setFinishing(true);
    setError(null);
    setPlaying(false);
    api
      .finishMatch()
      .then(
        (result) => {
          if (live.closed) return;
          setGame(result.state);
          setReport(result.match_view);
          live.clock.set(liveFullTime);
          setClock(liveFullTime);
        },
        (rejection) => {
          if (live.closed) return;
          setError(errorText(rejection));
          live.finishFailed();
        },
      )
      .finally(() => {
        if (!live.closed) setFinishing(false);
      });
  }, [clock, view.finished, report]);

  const shown = report ?? view;
  const flash = useScoreFlash(shown.home_goals + shown.away_goals, false);
  const ticks = useMemo(() => liveGoalTicks(shown.events, shown.home_goals), [shown.events, shown.home_goals]);
  const feed = useMemo(() => newestFirst(shown.events), [shown.events]);

  function closeViewer() {
    live.close();
    close();
  }

  function openSubstitutions() {
    setPlaying(false);
    setPanelOpen(true);
  }

  const panelShown = !ended && panelOpen;
  // Esc takes back the substitutions panel first, as its Done does (and, like Done, not while a
  // change is being made); with the panel closed it closes the viewer.
  function escape() {
    if (!panelShown) closeViewer();
    else if (!subBusy) setPanelOpen(false);
  }

  async function substitute(off: number, on: number) {
    setSubBusy(true);
    setError(null);
    try {
      const next = await api.makeSub(off, on);
      if (live.closed) return;
      setView(next);
      setLiveMatch(next);
    } catch (rejection) {
      if (!live.closed) setError(errorText(rejection));
    } finally {
      if (!live.closed) setSubBusy(false);
    }
  }

  return (
    <ViewerFrame competition={view.competition} ended={ended} interactive close={closeViewer} escape={escape}>
      <Scoreboard
        sides={view}
        homeGoals={shown.home_goals}
        awayGoals={shown.away_goals}
        clockLabel={clockLabel(clock, liveFullTime, ended)}
        fullTime={ended}
        flash={flash.flash}
      />
      <MatchProgress
        percent={ended ? 100 : Math.min(100, (clock / liveFullTime) * 100)}
        ticks={ticks}
        clock={ended ? liveFullTime : clock}
        fullTime={liveFullTime}
        sides={view}
      />
      {!ended && (
        <div class="mx-controls">
          <button type="button" class="btn primary sm" disabled={finishing} onClick={() => setPlaying(!playing)}>
            <SteadyLabel labels={playLabels} shown={playing ? '❚❚ Pause' : '▶ Play'} />
          </button>
          <SpeedGroup speed={speed} choose={setSpeed} />
          <button type="button" class="btn ghost sm mx-subs-btn" disabled={panelOpen} onClick={openSubstitutions}>
            ⇄ Substitutions<span class="mx-subs-badge">{view.subs_remaining}</span>
          </button>
          <span class="grow" />
          {clock >= halfTime && <span class="mx-phase-tag faint">Second half</span>}
        </div>
      )}
      {error !== null && <ViewerError error={error} pressed={pressed} />}
      {panelShown && (
        <div class="mx-sub-wrap">
          <div class="mx-sub-note">Clock paused at {Math.floor(clock)}'. Make a change, then resume.</div>
          <SubstitutionPanel view={view} substitute={substitute} done={() => setPanelOpen(false)} busy={subBusy} />
        </div>
      )}
      {!ended && (
        <div class="mx-body">
          <CommentaryFeed entries={feed} emphasiseNewest />
          <div class="mx-col">
            <MatchStatsPanel
              sides={view}
              figures={{
                possession: view.home_possession,
                homeShots: view.home_shots,
                awayShots: view.away_shots,
                homeOnTarget: view.home_on_target,
                awayOnTarget: view.away_on_target,
              }}
            />
          </div>
        </div>
      )}
      {report !== null && (
        <div class="mx-body">
          <CommentaryFeed entries={feed} emphasiseNewest={false} />
          <div class="mx-col">
            <MatchStatsPanel sides={report} figures={reportFigures(report)} title="Final stats" />
            <RatingsPanel ratings={report.ratings} locked={false} />
            <button type="button" class="btn primary lg" style={{ width: '100%' }} onClick={closeViewer}>
              Close
            </button>
          </div>
        </div>
      )}
      {finishing && report === null && (
        <div class="mx-body">
          <div class="mx-locked">
            <Spinner /> Playing out the final minutes…
          </div>
        </div>
      )}
    </ViewerFrame>
  );
}
