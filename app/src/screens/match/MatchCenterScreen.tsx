import { useEffect, useRef, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { FixtureView, MatchReportView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { PageHead } from '../../widgets/Card';
import { Spinner } from '../../widgets/Spinner';
import { FixtureCard } from './FixtureCard';
import { fixtureLists, ownTeamIds } from './fixtureLists';
import { LiveMatchViewer } from './LiveMatchViewer';
import { MatchReplayViewer } from './MatchReplayViewer';

interface OpenReplay {
  report: MatchReportView;
  autoplay: boolean;
}

export function MatchCenterScreen() {
  const { game, setError, focusMatchId, setFocusMatch, liveMatch, setLiveMatch } = useGame();
  const [loadingId, setLoadingId] = useState<number | null>(null);
  const [replay, setReplay] = useState<OpenReplay | null>(null);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );

  async function loadReport(matchId: number, autoplay: boolean, stillWanted: () => boolean) {
    setLoadingId(matchId);
    setError(null);
    try {
      const report = await api.getMatch(matchId);
      if (stillWanted()) setReplay({ report, autoplay });
    } catch (rejection) {
      if (stillWanted()) setError(errorText(rejection));
    } finally {
      if (mounted.current) setLoadingId(null);
    }
  }

  // A match played by a calendar advance replays from kick-off; a reply that comes after
  // the screen was left, or after the focus or the live match changed, is dropped.
  useEffect(() => {
    if (focusMatchId === null || liveMatch !== null) return undefined;
    let wanted = true;
    loadReport(focusMatchId, true, () => wanted && mounted.current).finally(() => setFocusMatch(null));
    return () => {
      wanted = false;
    };
  }, [focusMatchId, liveMatch]);

  if (game === null) return null;
  const { upcoming, recent } = fixtureLists(game.fixtures);
  const ownTeams = ownTeamIds(game);
  const open = (matchId: number) => loadReport(matchId, false, () => mounted.current);

  const cards = (fixtures: FixtureView[]) => (
    <div class="grid cols-2">
      {fixtures.map((fixture) => (
        <FixtureCard key={fixture.match_id} fixture={fixture} ownTeams={ownTeams} open={open} />
      ))}
    </div>
  );

  return (
    <div class="content-inner">
      <PageHead title="Match Center" sub="Upcoming and recent fixtures. Use “Play Next” in the top bar to advance." />
      {loadingId !== null && (
        <div class="row mb muted">
          <Spinner /> Loading match…
        </div>
      )}
      <h3>Upcoming</h3>
      {upcoming.length === 0 ? <div class="card empty">No upcoming fixtures.</div> : cards(upcoming)}
      <h3 class="mt">Recent results</h3>
      {recent.length === 0 ? <div class="card empty">No matches played yet.</div> : cards(recent)}

      {liveMatch !== null ? (
        <LiveMatchViewer key={liveMatch.fixture_id} initial={liveMatch} close={() => setLiveMatch(null)} />
      ) : (
        replay !== null && (
          <MatchReplayViewer
            key={`${replay.report.match_id}:${replay.autoplay}`}
            report={replay.report}
            autoplay={replay.autoplay}
            close={() => setReplay(null)}
          />
        )
      )}
    </div>
  );
}
