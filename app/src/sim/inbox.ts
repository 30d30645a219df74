import type { GameView } from '../client/types';

/** News goes to the front: the inbox is read newest first. */
export function postNews(game: GameView, title: string, body: string, kind: string): void {
  game.inbox.unshift({ day: game.day, title, body, kind });
}
