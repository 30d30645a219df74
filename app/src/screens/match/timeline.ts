import type { MatchEventView, MatchReportView } from '../../client/types';
import type { FeedEntry, GoalTick, Side } from '../../widgets/match';
import { liveFullTime } from './liveClock';

export interface TimelineEntry {
  minute: number;
  kind: string;
  text: string;
  player: string | null;
  /** Only goals get a side. */
  side?: Side;
  homeAfter: number;
  awayAfter: number;
}

/**
 * The report carries no team ids for its two sides, so goals are dealt out against the
 * final score: the side with more goals still to place takes the next one, and a tie
 * alternates home, away, home… by the goal's count.
 */
export function assignGoalSides(events: readonly MatchEventView[], homeGoals: number, awayGoals: number): TimelineEntry[] {
  let homeLeft = homeGoals;
  let awayLeft = awayGoals;
  let home = 0;
  let away = 0;
  let goalCount = 0;
  return events.map((event) => {
    let side: Side | undefined;
    if (event.kind === 'goal') {
      goalCount += 1;
      if (homeLeft > 0 && awayLeft > 0) {
        if (homeLeft !== awayLeft) side = homeLeft > awayLeft ? 'home' : 'away';
        else side = goalCount % 2 === 1 ? 'home' : 'away';
      } else if (homeLeft > 0) side = 'home';
      else if (awayLeft > 0) side = 'away';
      if (side === 'home') {
        homeLeft -= 1;
        home += 1;
      } else if (side === 'away') {
        awayLeft -= 1;
        away += 1;
      }
    }
    const entry: TimelineEntry = { minute: event.minute, kind: event.kind, text: event.text, player: event.player, homeAfter: home, awayAfter: away };
    if (side !== undefined) entry.side = side;
    return entry;
  });
}

/** The replay runs to the last event when that comes after minute 90. */
export function replayTimeline(report: MatchReportView): { entries: TimelineEntry[]; fullTime: number } {
  const entries = assignGoalSides(report.events, report.home_goals, report.away_goals);
  const fullTime = Math.max(liveFullTime, ...report.events.map((event) => event.minute));
  return { entries, fullTime };
}

/** What the replay shows at a clock reading: events up to the whole minute, and the score after them. */
export function replayAt(entries: readonly TimelineEntry[], wholeMinute: number, ended: boolean) {
  const shown = ended ? entries : entries.filter((entry) => entry.minute <= wholeMinute);
  const last = shown.at(-1);
  return { shown, homeGoals: last?.homeAfter ?? 0, awayGoals: last?.awayAfter ?? 0 };
}

export function replayGoalTicks(entries: readonly TimelineEntry[]): GoalTick[] {
  return entries
    .filter((entry) => entry.kind === 'goal')
    .map((entry) => ({ minute: entry.minute, side: entry.side ?? 'home' }));
}

/**
 * A live view names team ids but not which is home: the home team is the first to have
 * scored exactly the home goals. Until the home side scores, every goal counts as away.
 */
export function liveGoalTicks(events: readonly MatchEventView[], homeGoals: number): GoalTick[] {
  const goals = events.filter((event) => event.kind === 'goal');
  const perTeam = new Map<number, number>();
  for (const goal of goals) perTeam.set(goal.team_id, (perTeam.get(goal.team_id) ?? 0) + 1);
  let homeTeam: number | undefined;
  if (homeGoals > 0) {
    for (const [team, count] of perTeam) {
      if (count === homeGoals) {
        homeTeam = team;
        break;
      }
    }
  }
  return goals.map((goal) => ({ minute: goal.minute, side: goal.team_id === homeTeam ? 'home' : 'away' }));
}

export function newestFirst(events: readonly { minute: number; kind: string; text: string }[]): FeedEntry[] {
  return events.map(({ minute, kind, text }) => ({ minute, kind, text })).reverse();
}
