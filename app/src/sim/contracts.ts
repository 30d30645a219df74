import type { ContractsView, DealResult, GameView } from '../client/types';
import { firstTeam } from './teams';

const MIN_ACCEPTED_WAGE = 400;

/** Every contract runs out this season, at a wage that follows the player's overall. */
export function contracts(game: GameView): ContractsView {
  const players = firstTeam(game)?.players ?? [];
  return {
    rows: players.map((player) => {
      const wage = 400 + 30 * player.overall;
      return {
        player_id: player.id,
        name: player.name,
        position: player.position,
        age: player.age,
        overall: player.overall,
        wage,
        end_season: 3,
        seasons_left: 1,
        status: 'expiring',
        renewable: true,
        suggested_wage: wage,
        desired_wage: game.difficulty === 'easy' ? wage + 400 : null,
        mood: game.difficulty === 'hard' ? null : 'Open to staying',
      };
    }),
  };
}

/** A renewal is only an answer: nothing about the contract changes. */
export function offerRenewal(game: GameView, wage: number): DealResult {
  const accepted = wage >= MIN_ACCEPTED_WAGE;
  return {
    accepted,
    message: accepted ? 'Player accepted the terms.' : 'Player rejected the offer.',
    state: game,
  };
}
