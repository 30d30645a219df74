// The club screens on the page's own simulation, in a plain browser.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { launchChromium, serveDist } from './harness.mjs';
import { clubFlows, simulatedBackend } from './club-flows.mjs';

let site;
let browser;
let backend;
let context;
let page;
let problems;

before(async () => {
  site = await serveDist();
  browser = await launchChromium();
  backend = simulatedBackend(site.url);
});

after(async () => {
  await browser.close();
  await site.close();
});

beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  page = await context.newPage();
  problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(backend.url);
});

afterEach(async () => {
  await context.close();
  assert.deepEqual(problems, []);
});

for (const [name, flow] of Object.entries(clubFlows)) {
  test(name, () => flow(page, backend));
}
