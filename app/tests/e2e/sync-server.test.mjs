// Two browsers on one real game server: what one of them does reaches the other through the
// page's sync poll, which a page served with the remote flag runs from the start.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skipWithoutServer as skip } from './game-server.mjs';
import { foundClub, newContext } from './harness.mjs';
import { serverAndBrowserPerFile } from './page-hooks.mjs';

const shared = serverAndBrowserPerFile();

const dayOf = (page) => page.locator('.tb-date .sub').textContent();

/**
 * Numbers, in the page, each time it asks the host for the game, and notes for each day the top bar
 * comes to show the number of the ask whose reply put it there.
 */
function numberGameAsks(page) {
  return page.addInitScript(() => {
    window.gameAsks = { sent: 0, lastRead: 0, showedDay: {} };
    const send = window.fetch;
    window.fetch = (input, init) => {
      if (JSON.parse(init?.body ?? '{}').command !== 'get_state') return send(input, init);
      const ask = ++window.gameAsks.sent;
      return send(input, init).then((response) => {
        const read = response.json.bind(response);
        response.json = () =>
          read().then((body) => {
            window.gameAsks.lastRead = ask;
            return body;
          });
        return response;
      });
    };
    new MutationObserver(() => {
      const { showedDay, lastRead } = window.gameAsks;
      const day = document.querySelector('.tb-date .sub')?.textContent;
      if (day !== undefined && !(day in showedDay)) showedDay[day] = lastRead;
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
}

/**
 * Waits until the page shows the day, and checks that the reply that put it there was to an ask sent
 * no later than the first after `asksBefore`: the first poll after the change brought it. This
 * counts polls rather than time, which a busy machine stretches.
 */
async function shownWithinOnePoll(page, day, asksBefore) {
  await page.waitForFunction((shown) => document.querySelector('.tb-date .sub')?.textContent === shown, day);
  const showedBy = await page.evaluate((shown) => window.gameAsks.showedDay[shown], day);
  assert.ok(showedBy <= asksBefore + 1, `${day} came with ask ${showedBy}, and ${asksBefore} were sent before it changed`);
}

const gameAsksSent = (page) => page.evaluate(() => window.gameAsks.sent);

test('a game started through /rpc on one page reaches a second page within one poll', { skip }, async () => {
  const context = await newContext(shared.browser, { viewport: { width: 1400, height: 900 } });
  const problems = [];
  const [first, second] = [await context.newPage(), await context.newPage()];
  const commands = [];
  for (const page of [first, second]) page.on('pageerror', (error) => problems.push(error.message));
  first.on('request', (request) => {
    if (new URL(request.url()).pathname === '/rpc') commands.push(JSON.parse(request.postData()).command);
  });

  await numberGameAsks(second);
  for (const page of [first, second]) {
    await page.goto(shared.server.url);
    assert.equal(await page.evaluate(() => window.__VELDMARK_REMOTE__), true);
    await page.getByRole('button', { name: 'Start Club' }).waitFor();
  }

  await foundClub(first, 'Vardle Athletic');
  assert.ok(commands.includes('new_game'), `the page sent ${commands.join(', ')}`);
  await shownWithinOnePoll(second, await dayOf(first), await gameAsksSent(second));
  await second.getByText('Vardle Athletic').first().waitFor();

  const before = await dayOf(second);
  await first.getByRole('button', { name: '+1 Day' }).click();
  await first.waitForFunction((day) => document.querySelector('.tb-date .sub')?.textContent !== day, before);
  await shownWithinOnePoll(second, await dayOf(first), await gameAsksSent(second));

  await context.close();
  assert.deepEqual(problems, []);
});
