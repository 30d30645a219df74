import { cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { LineupPlayerView } from '../../src/client/types';
import {
  AttrChips,
  DualBar,
  MatchStatsPanel,
  PlayerVitals,
  eventKindLabel,
  fitnessTone,
  ratingTone,
  tickPercent,
  CommentaryFeed,
} from '../../src/widgets/match';

afterEach(cleanup);

describe('tones and labels', () => {
  it.each([
    [9.1, 'green'],
    [7.5, 'green'],
    [7.49, 'blue'],
    [6.5, 'blue'],
    [6.4, 'amber'],
    [5.5, 'amber'],
    [5.49, 'red'],
  ])('a rating of %f is %s', (rating, tone) => {
    expect(ratingTone(rating)).toBe(tone);
  });

  it.each([
    [100, 'green'],
    [75, 'green'],
    [74, 'amber'],
    [55, 'amber'],
    [54, 'red'],
  ])('a condition of %i is %s', (condition, tone) => {
    expect(fitnessTone(condition)).toBe(tone);
  });

  it.each([
    ['booking', '🟨 yellow'],
    ['redcard', '🟥 red'],
    ['goal', 'goal'],
    ['chance', 'chance'],
    ['kickoff', 'kickoff'],
    ['commentary', 'commentary'],
    ['constructor', 'constructor'],
  ])('the kind %s is labelled %s', (kind, label) => {
    expect(eventKindLabel(kind)).toBe(label);
  });

  it.each([
    [45, 90, 50],
    [95, 90, 100],
    [93, 93, 100],
  ])('a tick at minute %i on a %i-minute track stands at %f%%', (minute, fullTime, percent) => {
    expect(tickPercent(minute, fullTime)).toBe(percent);
  });
});

const part = (container: Element, selector: string) => container.querySelector<HTMLElement>(selector)!;

describe('split bars', () => {
  it('with 0 and 0 leaves the whole track to the away side', () => {
    const { container } = render(<DualBar label="Shots" home={0} away={0} homeColor="#111111" awayColor="#222222" />);
    expect(part(container, '.h').style.width).toBe('0%');
    expect(part(container, '.a').style.width).toBe('100%');
    expect(part(container, '.dual-bar').style.getPropertyValue('--away-c')).toBe('#222222');
  });

  it('rounds the possession and gives the rest to the away side', () => {
    const sides = { home_name: 'A', away_name: 'B', home_color: '#111111', away_color: '#222222' };
    const figures = { possession: 52.6, homeShots: 3, awayShots: 1, homeOnTarget: 1, awayOnTarget: 0 };
    const { container } = render(<MatchStatsPanel sides={sides} figures={figures} />);
    const bold = [...container.querySelectorAll('.dual-bar b')].map((node) => node.textContent);
    expect(bold.slice(0, 2)).toEqual(['53%', '47%']);
    expect(container.querySelector('.h')?.textContent).toBe('Match stats');
  });
});

describe('player vitals and chips', () => {
  const bench: LineupPlayerView = {
    player_id: 4,
    name: 'Ana Varga',
    position: 'CM',
    overall: 61,
    injured: false,
    condition: 74,
    rating: null,
    attributes: { pace: 60, stamina: 70, shooting: 50, passing: 66, defending: 48 },
  };

  it('a bench player without a rating shows only the fitness bar', () => {
    const { container } = render(<PlayerVitals player={bench} />);
    expect(container.querySelector('.mx-rt')).toBeNull();
    expect(part(container, '.mx-cond').className).toBe('mx-cond amber');
    expect(part(container, '.mx-cond').title).toBe('Fitness 74%');
  });

  it('a rated player shows the rating to one decimal in its tone', () => {
    const { container } = render(<PlayerVitals player={{ ...bench, rating: 7.56, condition: 75 }} />);
    expect(part(container, '.mx-rt').textContent).toBe('7.6');
    expect(part(container, '.mx-rt').className).toBe('mx-rt green');
    expect(part(container, '.mx-cond').className).toBe('mx-cond green');
  });

  it.each([
    ['without goalkeeping shows five chips', bench.attributes, ['PAC60', 'SHO50', 'PAS66', 'DEF48', 'STA70']],
    ['with goalkeeping adds it last', { goalkeeping: 71, pace: 40 }, ['PAC40', 'GOA71']],
    ['an empty map shows none', {}, []],
  ])('a map %s', (_name, attributes, chips) => {
    const { container } = render(<AttrChips attributes={attributes} />);
    expect([...container.querySelectorAll('.mx-chip')].map((chip) => chip.textContent)).toEqual(chips);
  });
});

describe('commentary feed', () => {
  it('renders a commentary line holding markup as text', () => {
    const text = '<img src=x onerror=alert(1)> scores';
    const { container } = render(<CommentaryFeed entries={[{ minute: 12, kind: 'goal', text }]} emphasiseNewest />);
    expect(container.querySelector('img')).toBeNull();
    expect(part(container, '.mx-ev').className).toBe('mx-ev goal newest');
    expect(part(container, '.txt').textContent).toBe(`goal${text}`);
  });

  it('waits for kick-off while empty', () => {
    const { container } = render(<CommentaryFeed entries={[]} emphasiseNewest />);
    expect(container.textContent).toBe('CommentaryKick-off imminent…');
  });
});
