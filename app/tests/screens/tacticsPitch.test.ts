import { describe, expect, it } from 'vitest';
import {
  conditionColor,
  dropFromPool,
  dropFromSlot,
  formationRoles,
  formationSlots,
  nearestSlot,
  pitchPoint,
  resetShape,
  roleLabel,
  type Slot,
  slotsFromTactics,
  tacticsToSave,
} from '../../src/screens/tactics/pitch';

const ids = (slots: Slot[]) => slots.map((slot) => slot.id);
const points = (slots: Slot[]) => slots.map((slot) => [slot.x, slot.y]);
const newSquad = { formation: '4-3-3', lineup: [], positions: [] };
const eleven = Array.from({ length: 11 }, (_, i) => 100 + i);
const fullSlots = () => slotsFromTactics({ formation: '4-3-3', lineup: eleven, positions: [] });

describe('formationRoles', () => {
  it.each([
    ['4-3-3', ['GK', 'DEF', 'DEF', 'DEF', 'DEF', 'MID', 'MID', 'MID', 'ATT', 'ATT', 'ATT']],
    ['4-2-3-1', ['GK', 'DEF', 'DEF', 'DEF', 'DEF', 'MID', 'MID', 'MID', 'MID', 'MID', 'ATT']],
    ['3-5-2', ['GK', 'DEF', 'DEF', 'DEF', 'MID', 'MID', 'MID', 'MID', 'MID', 'ATT', 'ATT']],
    ['4-x-4-2', ['GK', 'DEF', 'DEF', 'DEF', 'DEF', 'MID', 'MID', 'MID', 'MID', 'ATT', 'ATT']],
    ['diamond', ['GK']],
  ])('%s', (formation, roles) => {
    expect(formationRoles(formation)).toEqual(roles);
  });

  it('labels a place beyond the formation MID and slot 0 always GK', () => {
    const roles = formationRoles('diamond');
    expect([roleLabel(roles, 0), roleLabel(roles, 4)]).toEqual(['GK', 'MID']);
  });
});

describe('slotsFromTactics', () => {
  it('gives a new squad eleven empty places at the 4-3-3 points', () => {
    const slots = slotsFromTactics(newSquad);
    expect(ids(slots)).toEqual(Array(11).fill(null));
    expect(points(slots)).toEqual(points(formationSlots('4-3-3') as Slot[]));
    expect(slots[0]).toMatchObject({ x: 50, y: 92 });
  });

  it('fills the pitch from a saved eleven', () => {
    expect(ids(fullSlots())).toEqual(eleven);
  });

  it('ignores a lineup of ten whole but still uses its positions', () => {
    const positions: [number, number][] = [[10, 90], [20, 70]];
    const slots = slotsFromTactics({ formation: '4-3-3', lineup: eleven.slice(0, 10), positions });
    expect(ids(slots)).toEqual(Array(11).fill(null));
    expect(points(slots).slice(0, 3)).toEqual([[10, 90], [20, 70], [38, 78]]);
  });

  it('places a formation it does not know at the 4-3-3 points', () => {
    expect(points(slotsFromTactics({ ...newSquad, formation: '4-1-2-1-2' }))).toEqual(
      points(slotsFromTactics(newSquad)),
    );
  });
});

describe('pitchPoint', () => {
  const rect = { left: 100, top: 50, right: 400, bottom: 450, width: 300, height: 400 };
  it.each([
    ['the middle', 250, 250, { x: 50, y: 50 }, true],
    ['the top-left corner, clamped', 100, 50, { x: 3, y: 3 }, true],
    ['the bottom-right edge', 400, 450, { x: 97, y: 97 }, true],
    ['left of the pitch', 99, 250, { x: 3, y: 50 }, false],
    ['below the pitch', 250, 451, { x: 50, y: 97 }, false],
  ])('%s', (_name, clientX, clientY, point, inside) => {
    expect(pitchPoint(clientX, clientY, rect)).toEqual({ point, inside });
  });
});

describe('nearestSlot', () => {
  const slots: Slot[] = [
    { id: null, x: 10, y: 10 },
    { id: null, x: 30, y: 10 },
    { id: null, x: 20, y: 40 },
  ];
  it.each([
    ['the closest place', { x: 28, y: 12 }, -1, 1],
    ['the lowest index on a tie', { x: 20, y: 10 }, -1, 0],
    ['another place when one is left out', { x: 10, y: 10 }, 0, 1],
  ])('picks %s', (_name, point, except, expected) => {
    expect(nearestSlot(slots, point, except)).toBe(expected);
  });
});

describe('dropFromPool', () => {
  const start = slotsFromTactics(newSquad);

  it('drops onto the nearest place, however far, and sends its player back to the pool', () => {
    const withKeeper = dropFromPool(start, 7, { moved: true, inside: true, point: { x: 50, y: 97 } });
    expect(withKeeper[0].id).toBe(7);
    const replaced = dropFromPool(withKeeper, 8, { moved: true, inside: true, point: { x: 60, y: 70 } });
    expect(ids(replaced)).toEqual([7, null, null, 8, ...Array(7).fill(null)]);
    const swapped = dropFromPool(replaced, 8, { moved: true, inside: true, point: { x: 50, y: 90 } });
    expect(ids(swapped)).toEqual([8, ...Array(10).fill(null)]);
  });

  it('does nothing when dropped outside the pitch', () => {
    expect(dropFromPool(start, 7, { moved: true, inside: false, point: { x: 3, y: 50 } })).toEqual(start);
  });

  it('fills the first free place on a tap, and nothing once the eleven is full', () => {
    const tap = { moved: false, inside: false, point: { x: 3, y: 3 } };
    const partly = dropFromPool(dropFromPool(start, 7, tap), 8, tap);
    expect(ids(partly).slice(0, 3)).toEqual([7, 8, null]);
    expect(dropFromPool(fullSlots(), 99, tap)).toEqual(fullSlots());
  });
});

describe('dropFromSlot', () => {
  const begin = { x: 38, y: 78 };
  const dragged = (to: { x: number; y: number }) => fullSlots().map((s, i) => (i === 2 ? { ...s, ...to } : s));

  it('does nothing for a drag of a tap', () => {
    expect(dropFromSlot(fullSlots(), 2, begin, { moved: false, inside: true, point: { x: 60, y: 78 } })).toEqual(
      fullSlots(),
    );
  });

  it('swaps with a place under 8 units away and leaves both dots where they were', () => {
    const near = { x: 58, y: 76 };
    const result = dropFromSlot(dragged(near), 2, begin, { moved: true, inside: true, point: near });
    expect(ids(result).slice(1, 4)).toEqual([101, 103, 102]);
    expect(points(result)).toEqual(points(fullSlots()));
  });

  it('leaves the dragged place empty when swapped with an empty one', () => {
    const slots = fullSlots().map((s, i) => (i === 3 ? { ...s, id: null } : s));
    const near = { x: 60, y: 78 };
    const result = dropFromSlot(slots.map((s, i) => (i === 2 ? { ...s, ...near } : s)), 2, begin, {
      moved: true,
      inside: true,
      point: near,
    });
    expect([result[2].id, result[3].id]).toEqual([null, 102]);
  });

  it('stays where it is dropped when no place is within 8 units', () => {
    const far = { x: 50, y: 70 };
    const result = dropFromSlot(dragged(far), 2, begin, { moved: true, inside: true, point: far });
    expect(result[2]).toEqual({ id: 102, ...far });
    expect(ids(result)).toEqual(eleven);
  });

  it('benches the player and returns the dot home when dropped off the pitch', () => {
    const result = dropFromSlot(dragged({ x: 97, y: 60 }), 2, begin, {
      moved: true,
      inside: false,
      point: { x: 97, y: 60 },
    });
    expect(result[2]).toEqual({ id: null, ...begin });
  });
});

describe('formation change', () => {
  it('moves each place to the new shape and keeps its player', () => {
    const result = resetShape(fullSlots(), '3-5-2');
    expect(ids(result)).toEqual(eleven);
    expect(result[4]).toMatchObject({ x: 14, y: 52 });
    expect(roleLabel(formationRoles('3-5-2'), 4)).toBe('MID');
  });
});

describe('tacticsToSave', () => {
  const copy = {
    formation: '4-4-2',
    mentality: 'attacking',
    pressing: 70,
    defensive_line: 40,
    tempo: 55,
    width: 60,
    lineup: [1, 2],
    positions: [] as [number, number][],
  };

  it('sends no lineup until the eleven is complete, but every place rounded', () => {
    const ten = fullSlots().map((s, i) => (i === 10 ? { ...s, id: null } : i === 1 ? { ...s, x: 18.6, y: 73.4 } : s));
    const sent = tacticsToSave(copy, ten);
    expect(sent.lineup).toEqual([]);
    expect(sent.positions).toHaveLength(11);
    expect(sent.positions[1]).toEqual([19, 73]);
    expect(sent).toMatchObject({ formation: '4-4-2', mentality: 'attacking', pressing: 70, width: 60 });
  });

  it('sends the eleven in place order once complete', () => {
    expect(tacticsToSave(copy, fullSlots()).lineup).toEqual(eleven);
  });

  it('sends exactly the eight tactics keys', () => {
    expect(Object.keys(tacticsToSave({ ...copy, extra: 1 } as typeof copy, fullSlots())).sort()).toEqual(
      ['defensive_line', 'formation', 'lineup', 'mentality', 'positions', 'pressing', 'tempo', 'width'],
    );
  });
});

describe('conditionColor', () => {
  it.each([
    [100, 'var(--good)'],
    [80, 'var(--good)'],
    [79, 'var(--warn)'],
    [55, 'var(--warn)'],
    [54, 'var(--bad)'],
  ])('%i', (condition, color) => {
    expect(conditionColor(condition)).toBe(color);
  });
});
