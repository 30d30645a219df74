import { describe, expect, it } from 'vitest';
import type { TableRowView } from '../../src/client/types';
import { seededRandom } from '../../src/sim/random';
import { playOtherRows, recordResult, sortTable } from '../../src/sim/standings';

function row(team_id: number, points: number, gf: number, ga: number): TableRowView {
  return {
    team_id,
    name: `T${team_id}`,
    is_player: false,
    played: 0,
    won: 0,
    drawn: 0,
    lost: 0,
    gf,
    ga,
    gd: gf - ga,
    points,
  };
}

describe('league table', () => {
  it.each([
    { why: 'points first', rows: [row(1, 3, 0, 5), row(2, 4, 0, 0)], order: [2, 1] },
    { why: 'then goal difference', rows: [row(1, 4, 2, 2), row(2, 4, 1, 0)], order: [2, 1] },
    { why: 'then goals for', rows: [row(1, 4, 1, 1), row(2, 4, 3, 3)], order: [2, 1] },
    { why: 'equal rows keep their order', rows: [row(1, 4, 2, 1), row(2, 4, 2, 1), row(3, 4, 2, 1)], order: [1, 2, 3] },
  ])('orders by $why', ({ rows, order }) => {
    sortTable(rows);
    expect(rows.map((r) => r.team_id)).toEqual(order);
  });

  it.each([
    { score: [2, 1], counts: { won: 1, drawn: 0, lost: 0, points: 3, gd: 1 } },
    { score: [1, 1], counts: { won: 0, drawn: 1, lost: 0, points: 1, gd: 0 } },
    { score: [0, 3], counts: { won: 0, drawn: 0, lost: 1, points: 0, gd: -3 } },
  ])('counts a $score.0–$score.1', ({ score, counts }) => {
    const r = row(1, 0, 0, 0);
    recordResult(r, score[0], score[1]);
    expect(r).toMatchObject({ played: 1, gf: score[0], ga: score[1], ...counts });
  });

  it('pairs the other rows and sits an odd last row out', () => {
    const table = [
      row(1, 0, 0, 0),
      row(2, 0, 0, 0),
      row(3, 0, 0, 0),
      row(4, 0, 0, 0),
      row(5, 0, 0, 0),
      row(6, 0, 0, 0),
    ];
    playOtherRows(seededRandom(11), table, [1]);
    expect(table.map((r) => r.played)).toEqual([0, 1, 1, 1, 1, 0]);
    expect([table[1].gf, table[3].gf]).toEqual([table[2].ga, table[4].ga]);
  });
});
