import { useEffect, useMemo, useState } from 'preact/hooks';
import type { MatchReportView } from '../../client/types';
import { CommentaryFeed, MatchProgress, MatchStatsPanel, Scoreboard } from '../../widgets/match';
import { SteadyLabel } from '../../widgets/SteadyLabel';
import { createMatchClock } from './matchClock';
import { newestFirst, replayAt, replayGoalTicks, replayTimeline } from './timeline';
import { useScoreFlash } from './useScoreFlash';
import { clockLabel, RatingsPanel, reportFigures, SpeedGroup, ViewerFrame } from './ViewerParts';

const playLabels = ['❚❚ Pause', '▶ Play', '↻ Replay'] as const;

interface MatchReplayViewerProps {
  report: MatchReportView;
  /** Plays from kick-off; otherwise the replay opens at full time. */
  autoplay: boolean;
  close: () => void;
}

/** Replays a played match on its own clock; it sends no command. */
export function MatchReplayViewer({ report, autoplay, close }: MatchReplayViewerProps) {
  const { entries, fullTime } = useMemo(() => replayTimeline(report), [report]);
  const [clock, setClock] = useState(autoplay ? 0 : fullTime);
  const [playing, setPlaying] = useState(autoplay);
  const [speed, setSpeed] = useState(1);
  const ended = clock >= fullTime;

  const matchClock = useMemo(() => {
    const created = createMatchClock(fullTime, (minute) => {
      setClock(minute);
      if (minute >= fullTime) setPlaying(false);
    });
    created.set(clock);
    return created;
  }, []);

  useEffect(() => {
    if (!playing || ended) return undefined;
    matchClock.start(speed);
    return () => matchClock.stop();
  }, [playing, ended, speed]);

  const wholeMinute = Math.floor(clock);
  const { shown, homeGoals, awayGoals } = useMemo(
    () => replayAt(entries, wholeMinute, ended),
    [entries, wholeMinute, ended],
  );
  const feed = useMemo(() => newestFirst(shown), [shown]);
  const ticks = useMemo(() => replayGoalTicks(entries), [entries]);
  const flash = useScoreFlash(homeGoals + awayGoals, !autoplay);

  function moveClock(minute: number) {
    matchClock.set(minute);
    setClock(minute);
  }

  function replay() {
    flash.reset();
    moveClock(0);
    setPlaying(true);
  }

  function skipToFullTime() {
    setPlaying(false);
    flash.quiet();
    moveClock(fullTime);
  }

  return (
    <ViewerFrame competition={report.competition} ended={ended} close={close}>
      <Scoreboard
        sides={report}
        homeGoals={homeGoals}
        awayGoals={awayGoals}
        clockLabel={clockLabel(clock, fullTime, ended)}
        fullTime={ended}
        flash={flash.flash}
      />
      <MatchProgress
        percent={Math.min(100, (clock / fullTime) * 100)}
        ticks={ticks}
        clock={clock}
        fullTime={fullTime}
        sides={report}
      />
      <div class="mx-controls">
        <button type="button" class="btn primary sm" onClick={ended ? replay : () => setPlaying(!playing)}>
          <SteadyLabel labels={playLabels} shown={ended ? '↻ Replay' : playing ? '❚❚ Pause' : '▶ Play'} />
        </button>
        <button type="button" class="btn ghost sm" disabled={ended} onClick={skipToFullTime}>
          ⏭ Skip to full time
        </button>
        <SpeedGroup speed={speed} choose={setSpeed} />
        <span class="grow" />
      </div>
      <div class="mx-body">
        <CommentaryFeed entries={feed} emphasiseNewest={!ended} />
        <div class="mx-col">
          {ended ? (
            <MatchStatsPanel sides={report} figures={reportFigures(report)} />
          ) : (
            <div class="mx-panel">
              <div class="h">Match stats</div>
              <div class="mx-locked">Stats revealed at full time.</div>
            </div>
          )}
          <RatingsPanel ratings={report.ratings} locked={!ended} />
        </div>
      </div>
    </ViewerFrame>
  );
}
