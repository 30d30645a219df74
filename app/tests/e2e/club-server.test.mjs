// The club screens against the real game server, started for each flow on 127.0.0.1 with an
// empty data folder of its own.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { launchChromium } from './harness.mjs';
import { clubFlows, serverBackend, serverOnlyFlows } from './club-flows.mjs';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';

let browser;
let server;
let backend;
let context;
let page;
let problems;

before(async () => {
  if (!skip) browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

beforeEach(async () => {
  if (skip) return;
  server = await startGameServer();
  backend = serverBackend(server.url);
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  page = await context.newPage();
  problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(backend.url);
});

afterEach(async () => {
  if (skip) return;
  await context.close();
  await server.stop();
  assert.deepEqual(problems, []);
});

for (const [name, flow] of Object.entries({ ...clubFlows, ...serverOnlyFlows })) {
  test(name, { skip }, () => flow(page, backend));
}
