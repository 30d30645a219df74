import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MatchEventView, MatchReportView } from '../../src/client/types';
import { MatchReplayViewer } from '../../src/screens/match/MatchReplayViewer';

const event = (minute: number, kind: string, text: string): MatchEventView => ({ minute, team_id: 1, kind, text, player: null });

function report(events: MatchEventView[], homeGoals: number, awayGoals: number): MatchReportView {
  return {
    match_id: 5,
    competition: 'Primary Division',
    home_name: 'Vardle Athletic',
    away_name: 'Harbour Town',
    home_color: '#2f8f4e',
    away_color: '#aa3344',
    home_goals: homeGoals,
    away_goals: awayGoals,
    stats: { home_shots: 9, away_shots: 4, home_on_target: 4, away_on_target: 2, home_possession: 52.6 },
    events,
    ratings: [{ player: 'Ana Varga', team_id: 1, rating: 7.6 }],
  };
}

const feedTexts = (container: Element) => [...container.querySelectorAll('.mx-ev .txt')].map((node) => node.lastChild?.textContent);
const digits = (container: Element) => container.querySelector('.digits')?.textContent;
const clock = (container: Element) => container.querySelector('.mx-board .clock')?.textContent;

async function elapse(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('match replay', () => {
  const played = report([event(0, 'kickoff', 'Kick-off.'), event(45, 'goal', 'Header!'), event(93, 'commentary', 'Late whistle.')], 1, 0);

  it('shows each event when its minute comes, on a clock of 30 s to full time at speed 1', async () => {
    const { container, queryByRole } = render(<MatchReplayViewer report={played} autoplay close={() => {}} />);
    await elapse(50);
    expect(feedTexts(container)).toEqual(['Kick-off.']);

    // Full time is 93 here, so minute 45 comes at 45 / 93 of 30 s.
    await elapse((45 / 93) * 30000 - 250);
    expect(feedTexts(container)).toEqual(['Kick-off.']);
    expect(digits(container)).toBe('0:0');
    await elapse(400);
    expect(feedTexts(container)).toEqual(['Header!', 'Kick-off.']);
    expect(digits(container)).toBe('1:0');
    expect(container.querySelector('.mx-board')?.classList.contains('flash')).toBe(true);
    expect(container.textContent).toContain('Stats revealed at full time.');

    await elapse(30000 - (45 / 93) * 30000);
    expect(clock(container)).toBe('FT');
    expect(feedTexts(container)).toEqual(['Late whistle.', 'Header!', 'Kick-off.']);
    expect(queryByRole('button', { name: '↻ Replay' })).not.toBeNull();
    expect(container.textContent).toContain('7.6');
  });

  it('runs twice as fast at 2x and stands still while paused', async () => {
    const { container, getByRole, getByText } = render(<MatchReplayViewer report={played} autoplay close={() => {}} />);
    await act(async () => getByText('2x').click());
    await elapse((45 / 93) * 15000 + 200);
    expect(digits(container)).toBe('1:0');
    await act(async () => getByRole('button', { name: '❚❚ Pause' }).click());
    const shownClock = clock(container);
    await elapse(10000);
    expect(clock(container)).toBe(shownClock);
  });

  it('opens at full time without a flash, and skipping to full time shows everything', async () => {
    const { container, getByRole, getByText } = render(<MatchReplayViewer report={played} autoplay={false} close={() => {}} />);
    await elapse(50);
    expect(clock(container)).toBe('FT');
    expect(digits(container)).toBe('1:0');
    expect(container.querySelector('.mx-board.flash')).toBeNull();

    await act(async () => getByRole('button', { name: '↻ Replay' }).click());
    await elapse(1000);
    expect(digits(container)).toBe('0:0');
    await act(async () => getByText('⏭ Skip to full time').click());
    expect(clock(container)).toBe('FT');
    expect(digits(container)).toBe('1:0');
    expect(container.querySelector('.mx-board.flash')).toBeNull();
  });
});
