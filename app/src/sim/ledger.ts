import type { GameView } from '../client/types';

/** The ledger travels newest first and holds the latest 50 entries, as the real finance view does. */
export const LEDGER_LIMIT = 50;

export function book(game: GameView, amount: number, reason: string): void {
  const finance = game.finance;
  finance.balance += amount;
  finance.ledger.unshift({ day: game.day, amount, reason });
  finance.ledger.length = Math.min(finance.ledger.length, LEDGER_LIMIT);
}
