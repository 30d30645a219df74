import type { TacticsInput, TacticsView } from '../../client/types';

/** A place on the pitch in per cent: x from the left, y from the top. The side defends the bottom end. */
export interface Point {
  x: number;
  y: number;
}

/** One place of the formation: the player standing there (or none) and where. */
export interface Slot extends Point {
  id: number | null;
}

export const formations = ['4-3-3', '4-4-2', '4-2-3-1', '3-5-2', '5-3-2', '4-5-1'] as const;

export const mentalities = ['very_defensive', 'defensive', 'balanced', 'attacking', 'very_attacking'] as const;

type Pairs = readonly (readonly [number, number])[];

const formationPoints: Readonly<Record<string, Pairs>> = {
  '4-3-3': [[50, 92], [18, 74], [38, 78], [62, 78], [82, 74], [30, 54], [50, 50], [70, 54], [22, 26], [50, 20], [78, 26]],
  '4-4-2': [[50, 92], [18, 74], [38, 78], [62, 78], [82, 74], [18, 50], [40, 52], [60, 52], [82, 50], [38, 22], [62, 22]],
  '4-2-3-1': [[50, 92], [18, 74], [38, 78], [62, 78], [82, 74], [38, 60], [62, 60], [22, 38], [50, 40], [78, 38], [50, 18]],
  '3-5-2': [[50, 92], [30, 78], [50, 80], [70, 78], [14, 52], [38, 54], [50, 50], [62, 54], [86, 52], [38, 22], [62, 22]],
  '5-3-2': [[50, 92], [14, 74], [34, 78], [50, 80], [66, 78], [86, 74], [32, 52], [50, 50], [68, 52], [40, 24], [60, 24]],
  '4-5-1': [[50, 92], [18, 74], [38, 78], [62, 78], [82, 74], [16, 52], [38, 54], [50, 50], [62, 54], [84, 52], [50, 22]],
};

/** A drag shorter than this (in per cent units) is a tap. */
export const moveThreshold = 2;
/** A dot dropped closer than this to another swaps players with it. */
export const swapRadius = 8;
const edgeMin = 3;
const edgeMax = 97;

/** The default points of a formation; one the table does not know (stored from elsewhere) uses 4-3-3's. */
export function formationSlots(formation: string): Point[] {
  const pairs = Object.hasOwn(formationPoints, formation) ? formationPoints[formation] : formationPoints['4-3-3'];
  return pairs.map(([x, y]) => ({ x, y }));
}

/** "GK", then per line of the formation text: defenders first, attackers last, midfielders between. */
export function formationRoles(formation: string): string[] {
  const lines = formation
    .split('-')
    .filter((piece) => piece.trim() !== '' && Number.isFinite(Number(piece)))
    .map((piece) => Math.max(0, Math.floor(Number(piece))));
  const roles = ['GK'];
  lines.forEach((count, i) => {
    const role = i === 0 ? 'DEF' : i === lines.length - 1 ? 'ATT' : 'MID';
    for (let k = 0; k < count; k++) roles.push(role);
  });
  return roles;
}

/** The label of an empty dot. */
export function roleLabel(roles: readonly string[], index: number): string {
  return index === 0 ? 'GK' : (roles[index] ?? 'MID');
}

/** A saved lineup counts only when it fills every place; saved positions are used wherever present. */
export function slotsFromTactics(tactics: Pick<TacticsView, 'formation' | 'lineup' | 'positions'>): Slot[] {
  const points = formationSlots(tactics.formation);
  const lineupFits = tactics.lineup.length === points.length;
  return points.map((point, i) => {
    const saved = tactics.positions[i];
    return {
      id: lineupFits ? tactics.lineup[i] : null,
      x: saved ? saved[0] : point.x,
      y: saved ? saved[1] : point.y,
    };
  });
}

/** Every slot back to the formation's default point, each keeping its player. */
export function resetShape(slots: readonly Slot[], formation: string): Slot[] {
  const points = formationSlots(formation);
  return slots.map((slot, i) => ({ ...slot, ...(points[i] ?? slot) }));
}

const clamp = (value: number) => Math.min(edgeMax, Math.max(edgeMin, value));

export interface PitchRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

/** Where a pointer falls on the pitch, kept inside the playing area, and whether it is over the pitch at all. */
export function pitchPoint(clientX: number, clientY: number, rect: PitchRect): { point: Point; inside: boolean } {
  return {
    point: {
      x: clamp(((clientX - rect.left) / rect.width) * 100),
      y: clamp(((clientY - rect.top) / rect.height) * 100),
    },
    inside: clientX >= rect.left && clientX <= rect.right && clientY >= rect.top && clientY <= rect.bottom,
  };
}

export function distance(a: Point, b: Point): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

/** The index of the slot closest to a point (lowest index on ties), or -1 when none is left to choose. */
export function nearestSlot(slots: readonly Slot[], point: Point, except = -1): number {
  let best = -1;
  slots.forEach((slot, i) => {
    if (i !== except && (best === -1 || distance(slot, point) < distance(slots[best], point))) best = i;
  });
  return best;
}

/** Where a release ended: whether the drag ever moved beyond a tap, over the pitch or not, and at which point. */
export interface Release {
  moved: boolean;
  inside: boolean;
  point: Point;
}

/** A pool player dropped on the pitch takes the nearest place; a tap takes the first free one. */
export function dropFromPool(slots: readonly Slot[], playerId: number, release: Release): Slot[] {
  const target = release.moved
    ? release.inside
      ? nearestSlot(slots, release.point)
      : -1
    : slots.findIndex((slot) => slot.id === null);
  if (target === -1) return [...slots];
  return slots.map((slot, i) => {
    if (i === target) return { ...slot, id: playerId };
    return slot.id === playerId ? { ...slot, id: null } : slot;
  });
}

/**
 * A dot dropped off the pitch benches its player and returns to where it started; dropped close to
 * another dot it returns too and the two swap players; otherwise it stays where it was let go.
 */
export function dropFromSlot(slots: readonly Slot[], index: number, start: Point, release: Release): Slot[] {
  if (!release.moved) return [...slots];
  const next = [...slots];
  if (!release.inside) {
    next[index] = { id: null, ...start };
    return next;
  }
  const other = nearestSlot(slots, release.point, index);
  if (other !== -1 && distance(slots[other], release.point) < swapRadius) {
    next[index] = { id: slots[other].id, ...start };
    next[other] = { ...slots[other], id: slots[index].id };
    return next;
  }
  next[index] = { ...slots[index], ...release.point };
  return next;
}

export function moveSlot(slots: readonly Slot[], index: number, point: Point): Slot[] {
  return slots.map((slot, i) => (i === index ? { ...slot, ...point } : slot));
}

export function benchSlot(slots: readonly Slot[], index: number): Slot[] {
  return slots.map((slot, i) => (i === index ? { ...slot, id: null } : slot));
}

export function clearSlots(slots: readonly Slot[]): Slot[] {
  return slots.map((slot) => ({ ...slot, id: null }));
}

export function filledCount(slots: readonly Slot[]): number {
  return slots.filter((slot) => slot.id !== null).length;
}

export function elevenComplete(slots: readonly Slot[]): boolean {
  return slots.length === 11 && filledCount(slots) === 11;
}

/** What "Save tactics" sends: the XI only once it is complete (else the backend picks), and every place rounded. */
export function tacticsToSave(copy: TacticsInput, slots: readonly Slot[]): TacticsInput {
  return {
    formation: copy.formation,
    mentality: copy.mentality,
    pressing: copy.pressing,
    defensive_line: copy.defensive_line,
    tempo: copy.tempo,
    width: copy.width,
    lineup: elevenComplete(slots) ? slots.map((slot) => slot.id as number) : [],
    positions: slots.map((slot) => [Math.round(slot.x), Math.round(slot.y)]),
  };
}

/** The colour of a pool card's fitness dot. */
export function conditionColor(condition: number): string {
  if (condition >= 80) return 'var(--good)';
  if (condition >= 55) return 'var(--warn)';
  return 'var(--bad)';
}

/** The last word of a name, as a dot or the drag label shows it. */
export function lastWord(name: string): string {
  const words = name.trim().split(/\s+/);
  return words[words.length - 1] ?? '';
}
