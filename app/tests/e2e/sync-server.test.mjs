// Two browsers on one real game server: what one of them does reaches the other through the
// page's sync poll, which a page served with the remote flag runs from the start.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { foundClub, launchChromium } from './harness.mjs';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';

// The page's sync interval, and room for the fetch that follows a tick.
const onePoll = 3500 + 2000;

let server;
let browser;

before(async () => {
  if (skip) return;
  server = await startGameServer();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const dayOf = (page) => page.locator('.tb-date .sub').textContent();

test('a game started through /rpc on one page reaches a second page within one poll', { skip }, async () => {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const problems = [];
  const [first, second] = [await context.newPage(), await context.newPage()];
  const commands = [];
  for (const page of [first, second]) page.on('pageerror', (error) => problems.push(error.message));
  first.on('request', (request) => {
    if (new URL(request.url()).pathname === '/rpc') commands.push(JSON.parse(request.postData()).command);
  });

  for (const page of [first, second]) {
    await page.goto(server.url);
    assert.equal(await page.evaluate(() => window.__VELDMARK_REMOTE__), true);
    await page.getByRole('button', { name: 'Start Club' }).waitFor();
  }

  await foundClub(first, 'Vardle Athletic');
  assert.ok(commands.includes('new_game'), `the page sent ${commands.join(', ')}`);
  await second.locator('.app-shell').waitFor({ timeout: onePoll });
  await second.getByText('Vardle Athletic').first().waitFor();

  const before = await dayOf(second);
  await first.getByRole('button', { name: '+1 Day' }).click();
  await first.waitForFunction((day) => document.querySelector('.tb-date .sub')?.textContent !== day, before);
  const advanced = await dayOf(first);
  await second.waitForFunction((day) => document.querySelector('.tb-date .sub')?.textContent === day, advanced, {
    timeout: onePoll,
  });

  await context.close();
  assert.deepEqual(problems, []);
});
