import { describe, expect, it } from 'vitest';
import type { DraftCandidateView } from '../../src/client/types';
import { commitArguments, commitLabel, pickedWageTotal, togglePick } from '../../src/screens/draft/selection';

const candidate = (player_id: number, asking_wage: number): DraftCandidateView => ({
  player_id,
  name: `Player ${player_id}`,
  age: 24,
  position: 'MF',
  overall: 60,
  scout_note: '',
  asking_wage,
});
const pool = [candidate(1, 1000), candidate(2, 2000), candidate(3, 3000)];

describe('picks', () => {
  it('keep the order they were made in, and the wage total follows them', () => {
    let picks = [3, 1, 2].reduce(togglePick, [] as number[]);
    expect(picks).toEqual([3, 1, 2]);
    expect(pickedWageTotal(pool, picks)).toBe(6000);
    picks = togglePick(picks, 1);
    expect(picks).toEqual([3, 2]);
    expect(pickedWageTotal(pool, picks)).toBe(5000);
  });

  it('count no wage for a pick that is not in the shown pool', () => {
    expect(pickedWageTotal(pool, [2, 99])).toBe(2000);
  });
});

describe('commit', () => {
  it.each([
    [1, 'Commit 1 pick → Enter division'],
    [2, 'Commit 2 picks → Enter division'],
    [0, 'Commit 0 picks → Enter division'],
  ])('labels %i picks', (count, label) => {
    expect(commitLabel(count)).toBe(label);
  });

  it.each([
    [false, [[4, 2], false]],
    [true, [[], true]],
  ])('with auto-build %s sends %j', (autoBuild, expected) => {
    expect(commitArguments([4, 2], autoBuild)).toEqual(expected);
  });
});
