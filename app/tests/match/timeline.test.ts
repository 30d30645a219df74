import { describe, expect, it } from 'vitest';
import type { MatchEventView, MatchReportView } from '../../src/client/types';
import { assignGoalSides, liveGoalTicks, replayAt, replayGoalTicks, replayTimeline } from '../../src/screens/match/timeline';
import { fixtureLists } from '../../src/screens/match/fixtureLists';
import type { FixtureView } from '../../src/client/types';

const event = (minute: number, kind: string, teamId = 1): MatchEventView => ({
  minute,
  team_id: teamId,
  kind,
  text: `${kind} at ${minute}`,
  player: null,
});

describe('assignGoalSides', () => {
  it('deals a 2–1 out as home, away (the tie on the second goal), home, with running scores', () => {
    const entries = assignGoalSides([event(0, 'kickoff'), event(10, 'goal'), event(30, 'goal'), event(50, 'chance'), event(70, 'goal')], 2, 1);
    expect(entries.map((e) => [e.side, e.homeAfter, e.awayAfter])).toEqual([
      [undefined, 0, 0],
      ['home', 1, 0],
      ['away', 1, 1],
      [undefined, 1, 1],
      ['home', 2, 1],
    ]);
  });

  it.each([
    ['a tie on an odd goal goes home', 1, 1, ['home', 'away']],
    ['only the side with goals left scores', 0, 2, ['away', 'away']],
    ['goals beyond the score get no side', 1, 0, ['home', undefined]],
  ])('%s', (_name, home, away, sides) => {
    const entries = assignGoalSides([event(5, 'goal'), event(6, 'goal')], home, away);
    expect(entries.map((e) => e.side)).toEqual(sides);
  });
});

describe('replayTimeline', () => {
  const report = (events: MatchEventView[]) => ({ events, home_goals: 1, away_goals: 0 }) as MatchReportView;

  it.each([
    ['an event at minute 93', [event(12, 'goal'), event(93, 'commentary')], 93],
    ['events within 90 minutes', [event(12, 'goal'), event(90, 'commentary')], 90],
    ['no events', [], 90],
  ])('full time with %s is %i', (_name, events, fullTime) => {
    expect(replayTimeline(report(events)).fullTime).toBe(fullTime);
  });

  it('shows events up to the whole minute and the score after the last of them', () => {
    const { entries } = replayTimeline({ events: [event(0, 'kickoff'), event(20, 'goal'), event(60, 'goal')], home_goals: 1, away_goals: 1 } as MatchReportView);
    expect(replayAt(entries, 19, false)).toMatchObject({ homeGoals: 0, awayGoals: 0 });
    expect(replayAt(entries, 19, false).shown).toHaveLength(1);
    expect(replayAt(entries, 20, false)).toMatchObject({ homeGoals: 1, awayGoals: 0 });
    expect(replayAt(entries, 0, true)).toMatchObject({ homeGoals: 1, awayGoals: 1 });
  });

  it('ticks a goal without a side as home', () => {
    const entries = assignGoalSides([event(5, 'goal'), event(6, 'goal')], 0, 1);
    expect(replayGoalTicks(entries)).toEqual([
      { minute: 5, side: 'away' },
      { minute: 6, side: 'home' },
    ]);
  });
});

describe('liveGoalTicks', () => {
  it.each([
    ['a 0–2 match: both goals away', [event(10, 'goal', 7), event(80, 'goal', 7)], 0, ['away', 'away']],
    ['the team that scored the home goals is home', [event(10, 'goal', 7), event(20, 'goal', 3), event(30, 'goal', 3)], 2, ['away', 'home', 'home']],
    ['on equal counts the first to score is home', [event(10, 'goal', 7), event(20, 'goal', 3)], 1, ['home', 'away']],
  ])('%s', (_name, events, homeGoals, sides) => {
    expect(liveGoalTicks(events, homeGoals).map((tick) => tick.side)).toEqual(sides);
  });
});

describe('fixtureLists', () => {
  it('shows the first 6 upcoming and the latest 8 played', () => {
    const fixtures = Array.from({ length: 20 }, (_, i) => ({ match_id: i, played: i < 10 }) as FixtureView);
    const { upcoming, recent } = fixtureLists(fixtures);
    expect(upcoming.map((f) => f.match_id)).toEqual([10, 11, 12, 13, 14, 15]);
    expect(recent.map((f) => f.match_id)).toEqual([9, 8, 7, 6, 5, 4, 3, 2]);
  });
});
