// A career saved on the real game server is continued from the first screen once the server has
// started again with no game in progress.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serverBackend } from './club-flows.mjs';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';
import { afterPaint, countriesListed, holdCommand, recordFormFirstShown } from './harness.mjs';
import { pagePerTest } from './page-hooks.mjs';

let server;
const tab = pagePerTest({
  skip,
  open: async () => {
    server = await startGameServer();
  },
  close: () => server.stop(),
});

const continueCard = (page) =>
  page.locator('.card', { has: page.locator('.card-title', { hasText: 'Continue a saved game' }) });

/** Opens the first screen and waits until the page has read the saved slots. */
async function openFirstScreen(page) {
  const listed = page.waitForResponse(
    (response) => new URL(response.url()).pathname === '/rpc' && response.request().postData()?.includes('list_saves'),
  );
  await page.goto(server.url);
  assert.deepEqual((await (await listed).json()).data, []);
  await page.getByRole('button', { name: 'Start Club' }).waitFor();
  await afterPaint(page);
}

test('after a restart the first screen offers the saved game, and Load opens its dashboard', { skip }, async () => {
  const { page } = tab;
  await openFirstScreen(page);
  assert.equal(await continueCard(page).count(), 0);

  const backend = serverBackend(server.url);
  await backend.data('new_game', { opts: { club_name: 'Harbour Rovers', country: '', difficulty: 'medium' } });
  await backend.data('save_game', { slot: 'career' });
  await server.restart();

  await page.goto(server.url);
  const rows = continueCard(page).locator('tbody tr');
  await rows.first().waitFor();
  assert.equal(await rows.count(), 1);
  const cells = await rows.locator('td').allTextContents();
  assert.deepEqual(cells.slice(0, 2), ['career', 'Harbour Rovers']);
  assert.match(cells[2], /^Day \d+ · schema v1$/);

  await rows.getByRole('button', { name: 'Load' }).click();
  await page.locator('.app-shell').waitFor();
  assert.equal(await page.locator('.nav-btn.active').textContent(), '⚑Dashboard');
  assert.equal(await page.locator('.page-head h1').textContent(), 'Harbour Rovers');
});

/** Saves one new career under each slot name, then starts the server again with no game in progress. */
async function saveCareers(slots) {
  const backend = serverBackend(server.url);
  for (const slot of slots) {
    await backend.data('new_game', { opts: { club_name: 'Harbour Rovers', country: '', difficulty: 'medium' } });
    await backend.data('save_game', { slot });
  }
  await server.restart();
}

test('in the smallest window the saved games are in sight on arrival, with the first one\'s Load button', { skip }, async () => {
  const { page } = tab;
  await saveCareers(['career-1', 'career-2', 'career-3']);
  await page.setViewportSize({ width: 1000, height: 680 });
  await page.goto(server.url);
  const card = continueCard(page);
  await card.locator('tbody tr').first().waitFor();
  assert.equal(await card.locator('tbody tr').count(), 3);
  const inSight = (locator) =>
    locator.evaluate((element) => {
      const box = element.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth;
    });
  assert.ok(await inSight(card.locator('.card-title')), 'the card title is in sight');
  assert.ok(await inSight(card.getByRole('button', { name: 'Load' }).first()), 'the first Load button is in sight');
});

test('Start Club waits while a saved game loads', { skip }, async () => {
  const { page } = tab;
  await saveCareers(['career']);
  // The load is held at the browser until the button has been looked at.
  const load = await holdCommand(page, 'load_game');
  await page.goto(server.url);
  const start = page.getByRole('button', { name: 'Start Club' });
  await countriesListed(page);
  assert.ok(await start.isEnabled());
  await continueCard(page).getByRole('button', { name: 'Load' }).click();
  await load.held;
  assert.ok(await start.isDisabled());
  await load.release();
  await page.locator('.app-shell').waitFor();
});

test('the new-club form stands where it first showed once the saved games are listed', { skip }, async () => {
  const { page } = tab;
  await saveCareers(['career-1', 'career-2', 'career-3']);
  await page.setViewportSize({ width: 1000, height: 680 });
  await recordFormFirstShown(page);
  const listing = await holdCommand(page, 'list_saves');
  await page.goto(server.url);
  await listing.held;
  await afterPaint(page);
  await listing.release();
  await continueCard(page).locator('tbody tr').nth(2).waitFor();
  const firstShown = await page.evaluate(() => window.formFirstShown);
  for (const selector of ['#ng-club', '.ng-start']) {
    const top = await page.locator(selector).evaluate((element) => element.getBoundingClientRect().top);
    assert.equal(top, firstShown[selector], `${selector} stays where it first showed`);
  }
});
