// A whole season through the interface against the real game server.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';
import { playSeasonAt, simulateDueMatch } from './season.mjs';

let server;

before(async () => {
  if (!skip) server = await startGameServer();
});

after(async () => {
  await server?.stop();
});

// Every due match but the one played live with a substitution is simulated by the host,
// which keeps the run to a few minutes.
test('a whole season through the interface on the real game', { skip, timeout: 600000 }, async () => {
  const outcome = await playSeasonAt(server.url, { playDueMatch: simulateDueMatch });
  assert.match(outcome.liveScore, /^\d+:\d+$/);
});
