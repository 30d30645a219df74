// The hooks of a test file that drives pages in Chromium: one browser for the whole file and, for
// each test, a fresh 1400×900 page that records its toasts and whose uncaught page errors fail that
// test.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach } from 'node:test';
import { serverBackend } from './club-flows.mjs';
import { skipWithoutServer, startGameServer } from './game-server.mjs';
import { launchChromium, newContext } from './harness.mjs';

/**
 * Registers the hooks and returns the tab the tests read: its `page`, its `context` and the
 * `problems` seen so far. `open(tab)` readies each fresh page; `close(tab)`, when given, runs after
 * the page has closed. With `skip` set no browser is started.
 */
export function pagePerTest({ open, close = async () => {}, skip = false }) {
  const tab = {};
  let browser;
  before(async () => {
    if (!skip) browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
  });
  beforeEach(async () => {
    if (skip) return;
    tab.context = await newContext(browser, { viewport: { width: 1400, height: 900 } });
    tab.page = await tab.context.newPage();
    tab.problems = [];
    tab.page.on('pageerror', (error) => tab.problems.push(error.message));
    await open(tab);
  });
  afterEach(async () => {
    if (skip) return;
    await tab.context.close();
    await close(tab);
    assert.deepEqual(tab.problems, []);
  });
  return tab;
}

/**
 * The hooks of a test file whose every test plays against a game server of its own, started with an
 * empty saves folder: the page opens on the server's interface, and `ready(tab)` readies it further.
 * The tab carries the server's `backend` too.
 */
export function serverPagePerTest(ready = async () => {}) {
  let server;
  return pagePerTest({
    skip: skipWithoutServer,
    open: async (tab) => {
      server = await startGameServer();
      tab.backend = serverBackend(server.url);
      await tab.page.goto(tab.backend.url);
      await ready(tab);
    },
    close: () => server.stop(),
  });
}

/**
 * The hooks of a test file whose tests share one game server and one browser, started before the
 * first test and closed after the last: returns the `server`, its `backend` and the `browser` once
 * they are there, and `ready(shared)` readies them further before any test runs. Without a server
 * to run, nothing starts.
 */
export function serverAndBrowserPerFile(ready = async () => {}) {
  const shared = {};
  before(async () => {
    if (skipWithoutServer) return;
    shared.server = await startGameServer();
    shared.backend = serverBackend(shared.server.url);
    shared.browser = await launchChromium();
    await ready(shared);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.stop();
  });
  return shared;
}
