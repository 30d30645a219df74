// The club screens against the real game server, started for each flow on 127.0.0.1 with an
// empty data folder of its own. VELDMARK_TEST_SERVER names the program that hosts the game.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { launchChromium } from './harness.mjs';
import { clubFlows, serverBackend, serverOnlyFlows } from './club-flows.mjs';

const program = process.env.VELDMARK_TEST_SERVER;
const skip = program ? false : 'VELDMARK_TEST_SERVER is not set';

/**
 * Starts the program on a free port of 127.0.0.1 with its own data folder, and waits for the
 * address it prints on its first line of output.
 */
async function startGameServer() {
  const dataDir = await mkdtemp(join(tmpdir(), 'veldmark-e2e-'));
  const child = spawn(program, ['--host', '127.0.0.1', '--port', '0', '--data', dataDir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [line] = await Promise.race([
    createInterface({ input: child.stdout })[Symbol.asyncIterator]().next().then(({ value }) => [value]),
    new Promise((_, fail) => child.once('exit', (code) => fail(new Error(`game server exited with ${code}`)))),
  ]);
  const url = /http:\/\/127\.0\.0\.1:\d+\/?/.exec(line ?? '')?.[0];
  assert.ok(url, `game server address in "${line}"`);
  return {
    url: url.endsWith('/') ? url : `${url}/`,
    async stop() {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill();
      await exited;
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}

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
