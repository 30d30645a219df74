/** A command's refusal: the sentence the page shows unchanged. */
export class Refusal {
  constructor(readonly sentence: string) {}
}

export function refuse(sentence: string): never {
  throw new Refusal(sentence);
}

export const NO_GAME = 'No game in progress.';
export const NO_MATCH = 'No match in progress.';
