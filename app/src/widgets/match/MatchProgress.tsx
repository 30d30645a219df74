import type { GoalTick, MatchSides } from './types';

interface MatchProgressProps {
  percent: number;
  ticks: readonly GoalTick[];
  /** Match minutes on the clock, to light the ticks already reached. */
  clock: number;
  fullTime: number;
  sides: MatchSides;
}

export function tickPercent(minute: number, fullTime: number): number {
  return Math.min(100, (minute / fullTime) * 100);
}

export function MatchProgress({ percent, ticks, clock, fullTime, sides }: MatchProgressProps) {
  return (
    <div class="mx-progress">
      <div class="track">
        <div class="fill" style={{ width: `${percent}%` }} />
      </div>
      <div class="ticks">
        {ticks.map((tick, index) => {
          const away = tick.side === 'away';
          return (
            <span
              key={index}
              class={tick.minute <= clock ? 'g on' : 'g'}
              title={`${tick.minute}' ${away ? sides.away_name : sides.home_name}`}
              style={{
                left: `${tickPercent(tick.minute, fullTime)}%`,
                '--tick-c': away ? sides.away_color : sides.home_color,
              }}
            />
          );
        })}
      </div>
    </div>
  );
}
