// A whole season through the interface against the real game server.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';
import { playSeasonAt } from './season.mjs';

let server;

before(async () => {
  if (!skip) server = await startGameServer();
});

after(async () => {
  await server?.stop();
});

test('a whole season through the interface on the real game', { skip, timeout: 300000 }, async () => {
  const outcome = await playSeasonAt(server.url);
  assert.match(outcome.liveScore, /^\d+:\d+$/);
});
