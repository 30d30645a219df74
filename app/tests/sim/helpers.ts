import type { GameView, NewGameOptions } from '../../src/client/types';
import { resetSimulation } from '../../src/sim';
import { answerCommand } from '../../src/sim/commands';
import { settleGatewayRound } from '../../src/sim/gateway';
import { store } from '../../src/sim/state';

/** Sends a command to the simulation at once, without the page's reply delay. */
export function send<T>(command: string, args: Record<string, unknown> = {}): T {
  return answerCommand(command, args) as T;
}

/** The sentence a command is refused with, or undefined when it is answered. */
export function refusal(command: string, args: Record<string, unknown> = {}): string | undefined {
  try {
    answerCommand(command, args);
    return undefined;
  } catch (failure) {
    return (failure as { sentence: string }).sentence;
  }
}

/** A freshly loaded page with a new game founded from a fixed seed. */
export function freshGame(opts: Partial<NewGameOptions> = {}): GameView {
  resetSimulation();
  return send<GameView>('new_game', {
    opts: { club_name: 'Vardle Athletic', country: 'Lowlands', difficulty: 'medium', seed: 42, ...opts },
  });
}

export function advance(times: number): GameView {
  let game = send<GameView>('get_state');
  for (let i = 0; i < times; i++) game = send<{ state: GameView }>('advance_day', { mode: 'day' }).state;
  return game;
}

/** Sets a scene the commands would take long to reach, by editing the simulation's own game. */
export function editGame(edit: (game: GameView) => void): GameView {
  edit(store.game as GameView);
  return send<GameView>('get_state');
}

/** Brings the gateway to its last round with the user on the given points, and settles it. */
export function endGateway(points: number): GameView {
  return editGame((game) => {
    const gateway = game.gateway!;
    for (const fixture of game.fixtures) fixture.played = true;
    gateway.played = gateway.total - 1;
    gateway.table.find((row) => row.is_player)!.points = points;
    settleGatewayRound(game, gateway);
  });
}
