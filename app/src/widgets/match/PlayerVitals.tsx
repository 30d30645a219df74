import type { LineupPlayerView } from '../../client/types';
import { fitnessTone, ratingTone } from './tones';

export function PlayerVitals({ player }: { player: LineupPlayerView }) {
  return (
    <span class="mx-vitals">
      {player.rating !== null && <span class={`mx-rt ${ratingTone(player.rating)}`}>{player.rating.toFixed(1)}</span>}
      <span class={`mx-cond ${fitnessTone(player.condition)}`} title={`Fitness ${player.condition}%`}>
        <span class="fill" style={{ width: `${player.condition}%` }} />
        <span class="num">{player.condition}</span>
      </span>
    </span>
  );
}

const chipAttributes = ['pace', 'shooting', 'passing', 'defending', 'stamina', 'goalkeeping'] as const;

/** The chip attributes the map holds, in chip order. */
export function chipEntries(attributes: Readonly<Record<string, number>>): [string, number][] {
  return chipAttributes.filter((name) => Object.hasOwn(attributes, name)).map((name) => [name, attributes[name]]);
}

export function AttrChips({ attributes }: { attributes: Readonly<Record<string, number>> }) {
  const chips = chipEntries(attributes);
  if (chips.length === 0) return null;
  return (
    <span class="mx-chips">
      {chips.map(([name, value]) => (
        <span key={name} class="mx-chip" title={name}>
          <b>{name.slice(0, 3).toUpperCase()}</b>
          {value}
        </span>
      ))}
    </span>
  );
}
