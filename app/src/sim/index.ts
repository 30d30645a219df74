import { answerCommand } from './commands';
import { Refusal } from './refusal';

export { resetSimulation } from './state';

/** Every answer waits this long, so the page shows its busy states as it would against a backend. */
const REPLY_DELAY_MS = 90;

/** The in-page backend: resolves with the command's reply or rejects with its sentence. */
export function mockCommand(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return new Promise((resolve, reject) => {
    setTimeout(() => {
      try {
        resolve(answerCommand(command, args));
      } catch (failure) {
        reject(failure instanceof Refusal ? failure.sentence : failure);
      }
    }, REPLY_DELAY_MS);
  });
}
