import type { DraftCandidateView } from '../../client/types';

/** Adds a candidate to the picks, or takes them out; the picks keep the order they were made in. */
export function togglePick(picks: readonly number[], playerId: number): number[] {
  return picks.includes(playerId) ? picks.filter((id) => id !== playerId) : [...picks, playerId];
}

/** The weekly wages the picks ask for, counting only picks that are in the shown pool. */
export function pickedWageTotal(candidates: readonly DraftCandidateView[], picks: readonly number[]): number {
  return candidates.filter((candidate) => picks.includes(candidate.player_id)).reduce((sum, c) => sum + c.asking_wage, 0);
}

export function commitLabel(count: number): string {
  return `Commit ${count} pick${count === 1 ? '' : 's'} → Enter division`;
}

/** What `founder_draft_commit` is sent: auto-build lets the staff choose, so it sends no picks. */
export function commitArguments(picks: readonly number[], autoBuild: boolean): [number[], boolean] {
  return [autoBuild ? [] : [...picks], autoBuild];
}
