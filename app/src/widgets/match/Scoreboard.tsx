import { BadgeChip } from '../BadgeChip';
import type { MatchSides } from './types';

interface ScoreboardProps {
  sides: MatchSides;
  homeGoals: number;
  awayGoals: number;
  clockLabel: string;
  fullTime: boolean;
  flash: boolean;
}

export function Scoreboard({ sides, homeGoals, awayGoals, clockLabel, fullTime, flash }: ScoreboardProps) {
  return (
    <div class={flash ? 'mx-board flash' : 'mx-board'}>
      <div class="side">
        <BadgeChip text={sides.home_name} primary={sides.home_color} size={44} />
        <span class="nm">{sides.home_name}</span>
      </div>
      <div class="mid">
        <div class="digits">
          {homeGoals}
          <span class="sep">:</span>
          {awayGoals}
        </div>
        <div class={fullTime ? 'clock ft' : 'clock'}>{clockLabel}</div>
      </div>
      <div class="side away">
        <BadgeChip text={sides.away_name} primary={sides.away_color} size={44} />
        <span class="nm">{sides.away_name}</span>
      </div>
    </div>
  );
}
