import type { GameView, SaveSlotSummary } from '../client/types';
import { refuse } from './refusal';
import { store } from './state';
import { MOCK_SCHEMA_VERSION, MOCK_VERSION } from './tables';

export function listSaves(): SaveSlotSummary[] {
  return [...store.saves.values()].map((slot) => slot.info);
}

/** The slot keeps its own copy, so playing on never changes what was saved. */
export function saveGame(game: GameView, slot: string): SaveSlotSummary {
  const info: SaveSlotSummary = {
    slot,
    label: `${game.club.name} — ${game.date_label}`,
    club_name: game.club.name,
    schema_version: MOCK_SCHEMA_VERSION,
    game_version: MOCK_VERSION,
    day: game.day,
    phase: game.phase,
  };
  store.saves.set(slot, { info, snapshot: structuredClone(game) });
  return info;
}

/** The game becomes a copy of the snapshot, so the slot can be loaded again as it was saved. */
export function loadGame(slot: string): GameView {
  const saved = store.saves.get(slot);
  if (!saved) refuse(`No save in slot "${slot}".`);
  const game = structuredClone(saved.snapshot);
  store.game = game;
  store.hideGated = game.difficulty === 'hard';
  return game;
}
