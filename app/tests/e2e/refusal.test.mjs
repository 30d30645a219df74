// A refusal is read where the player acted: on a phone by touch, upright at two widths, and in a
// desktop browser by mouse, also as the desktop window's engine lays pages out, the error banner
// shows in sight and clear of the button just pressed, which stays where it was. Pressed at the
// foot of the new-club form, on the page's simulation; pressed low on a long Scouting list, with
// the page scrolled far down, on the real game server, where one club with a full academy serves
// those tests; and pressed in a player's card, open over the Squad, after the game server that
// serves it has gone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { clubName, serverBackend } from './club-flows.mjs';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';
import { afterPaint, launchChromium, newContext, serveDist } from './harness.mjs';

const devices = [
  { name: 'a phone', viewport: { width: 390, height: 844 }, touch: true },
  { name: 'a narrow phone', viewport: { width: 360, height: 740 }, touch: true },
  { name: 'a desktop browser', viewport: { width: 1280, height: 800 }, touch: false },
  // The desktop window's engine keeps no scroll anchor: content that comes in above what shows
  // pushes it down, unless the page itself keeps it in place.
  { name: 'a window that keeps no scroll anchor', viewport: { width: 1280, height: 800 }, touch: false, anchorless: true },
];

// Where on the screen the button stands when it is pressed: just below whatever stays at the top,
// where a banner pinned there would fall on it, and halfway down.
const placements = ['top', 'middle'];

let server;
let backend;
let browser;
let refusal;
let site;

/**
 * Signs youths from the scouts' lists until the academy has no place left, and then lists as many
 * as the shortlist holds, each refused a place. Answers the refusal.
 */
async function fillAcademy() {
  for (let search = 0; search < 40; search++) {
    const { prospects } = await backend.data('scout_search', { focus: 'youth' });
    for (const prospect of prospects) {
      const reply = await backend.rpc('sign_player', { player_id: prospect.player_id });
      if (reply.ok) continue;
      for (let more = 0; more < 5; more++) await backend.data('scout_search', { focus: 'youth' });
      return reply.error;
    }
  }
  assert.fail('the academy took every youth scouted');
}

before(async () => {
  site = await serveDist();
  browser = await launchChromium();
  if (skip) return;
  server = await startGameServer();
  backend = serverBackend(server.url);
  // The draft's budget pays for the scouts and the youths.
  await backend.data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
  await backend.clearGatewayBehindThePage();
  await backend.data('founder_draft_commit', { picks: [], auto_build: true });
  refusal = await fillAcademy();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await site?.close();
});

/**
 * A fresh page of the device at `url`, pressed by finger or by mouse, whose uncaught page errors
 * fail the test when it closes. Its waits allow for a machine busy with other work.
 */
async function openDevice(device, url) {
  const context = await newContext(browser, { viewport: device.viewport, isMobile: device.touch, hasTouch: device.touch });
  context.setDefaultTimeout(120_000);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(url);
  if (device.anchorless) await page.addStyleTag({ content: '* { overflow-anchor: none !important; }' });
  return {
    page,
    press: (locator) => (device.touch ? locator.tap() : locator.click()),
    async close() {
      await context.close();
      assert.deepEqual(problems, []);
    },
  };
}

/**
 * Scrolls the page to the lowest Sign button that can stand at the given place: its top just below
 * the highest point where the content shows under what stays pinned at the top, or its middle
 * halfway down the screen. Answers that button's row and whether the screen's heading, where the
 * banner would show unpinned, went out of sight above.
 */
function placeLowestSign(placement) {
  const content = document.querySelector('.content');
  // The content column's own scroller on a wide screen, the page on a narrow one.
  const scroller = content.scrollHeight > content.clientHeight ? content : document.scrollingElement;
  const rows = [...content.querySelectorAll('.tbl tbody tr')];
  scroller.scrollTop = scroller.scrollHeight;
  const x = innerWidth / 2;
  let room = 0;
  while (room < innerHeight && !content.contains(document.elementFromPoint(x, room))) room++;
  for (let row = rows.length - 1; row >= 0; row--) {
    const button = rows[row].querySelector('button:enabled');
    if (button === null) continue;
    const box = button.getBoundingClientRect();
    const wanted = placement === 'top' ? room + 4 : (room + innerHeight - box.height) / 2;
    const scrollTop = scroller.scrollTop + box.top - wanted;
    if (scrollTop > scroller.scrollHeight - scroller.clientHeight) continue;
    scroller.scrollTop = scrollTop;
    return { row, headingShown: content.querySelector('.page-head').getBoundingClientRect().bottom > room };
  }
  return { row: -1, headingShown: true };
}

/**
 * Where the banners fall short, unless one of them is in sight: each lies outside the screen, under
 * another element, or over the button; or the button itself went out of sight.
 */
function bannerFaults(button) {
  const used = button.getBoundingClientRect();
  const faultsOf = (banner) => {
    const box = banner.getBoundingClientRect();
    const faults = [];
    if (box.top < 0 || box.left < 0 || box.bottom > innerHeight || box.right > innerWidth) {
      faults.push(`the banner lies at ${box.left},${box.top}–${box.right},${box.bottom}, outside ${innerWidth}×${innerHeight}`);
    }
    for (const [x, y] of [
      [box.left + 4, box.top + 4],
      [box.right - 4, box.bottom - 4],
    ]) {
      if (!banner.contains(document.elementFromPoint(x, y))) faults.push(`the banner is covered at ${x},${y}`);
    }
    if (used.left < box.right && box.left < used.right && used.top < box.bottom && box.top < used.bottom) {
      faults.push(`the banner covers the button at ${used.left},${used.top}`);
    }
    return faults;
  };
  const banners = [...document.querySelectorAll('.error-banner')].map(faultsOf);
  const faults = banners.some((found) => found.length === 0) ? [] : banners.flat();
  if (used.top < 0 || used.bottom > innerHeight) faults.push(`the button went out of sight, to ${used.top}`);
  return faults;
}

for (const device of devices) {
  test(`on ${device.name}, Start Club pressed with no club name is refused in sight and clear of it`, async () => {
    const { page, press, close } = await openDevice(device, site.url);
    await page.getByLabel('Club name').fill('   ');
    const start = page.getByRole('button', { name: 'Start Club' });
    await press(start);
    await page.locator('.error-banner').waitFor();
    await afterPaint(page);
    assert.equal(await page.locator('.error-banner').textContent(), '⚠ Please give your club a name.');
    assert.deepEqual(await start.evaluate(bannerFaults), [], `at ${JSON.stringify(device.viewport)}`);
    await close();
  });

  for (const placement of placements) {
    test(`on ${device.name}, a Sign pressed low on the list at the ${placement} of the screen is refused in sight and clear of it`, { skip }, async () => {
      const { page, press, close } = await openDevice(device, backend.url);
      if (device.touch) await press(page.locator('.nav-toggle'));
      await press(page.locator('.nav-btn', { hasText: 'Scouting' }));
      const rows = page.locator('.tbl tbody tr');
      await rows.nth(19).waitFor();

      const { row, headingShown } = await page.evaluate(placeLowestSign, placement);
      assert.ok(row >= 10 && !headingShown, `row ${row} placed with the heading out of sight at ${JSON.stringify(device.viewport)}`);
      const sign = rows.nth(row).getByRole('button', { name: 'Sign' });
      await afterPaint(page);
      const topOf = (button) => Math.round(button.getBoundingClientRect().top);
      const stood = await sign.evaluate(topOf);
      await press(sign);
      await page.locator('.error-banner').waitFor();
      await afterPaint(page);
      assert.equal(await page.locator('.error-banner span').textContent(), `⚠ ${refusal}`);
      assert.deepEqual(await sign.evaluate(bannerFaults), [], `at ${JSON.stringify(device.viewport)}`);
      // Halfway down, the banner falls nowhere near it, and the button stays where it was pressed.
      if (placement === 'middle') assert.equal(await sign.evaluate(topOf), stood, 'where the button stands');
      await close();
    });
  }
}

/** What of the dialog's content shows above its banner: a part scrolled up under it, not covered. */
function shownAboveBanner(dialog) {
  const banner = dialog.querySelector('.error-banner');
  const { top, left, right } = banner.getBoundingClientRect();
  const shown = new Set();
  for (let y = Math.ceil(dialog.getBoundingClientRect().top); y < top; y++) {
    const hit = document.elementFromPoint((left + right) / 2, y);
    if (hit !== dialog && !banner.parentElement.contains(hit)) shown.add(`${hit.tagName.toLowerCase()}.${hit.className}`);
  }
  return [...shown];
}

for (const device of devices) {
  test(`on ${device.name}, Scout pressed in a player's card once the game has gone is refused in sight and clear of it`, { skip }, async () => {
    const host = await startGameServer();
    try {
      await serverBackend(host.url).data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
      const { page, press, close } = await openDevice(device, host.url);
      if (device.touch) await press(page.locator('.nav-toggle'));
      await press(page.locator('.nav-btn', { hasText: 'Squad' }));
      await press(page.locator('.tbl tbody tr').first());
      const card = page.getByRole('dialog');
      const scout = card.getByRole('button', { name: /Scout this player/ });
      // As high in the card's view as the card scrolls, nearest where a banner pinned at its top falls.
      await scout.evaluate((button) => {
        const scroller = button.closest('[role=dialog]');
        scroller.scrollTop += button.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
      });
      await host.stop();
      const gone = await page.evaluate(() => fetch('/rpc', { method: 'POST' }).then(() => null, (error) => error.message));
      assert.ok(gone, 'the page can no longer reach the game');
      await afterPaint(page);
      await press(scout);
      await page.locator('.error-banner').first().waitFor();
      await afterPaint(page);
      for (const shown of await page.locator('.error-banner span').allTextContents()) assert.equal(shown, `⚠ ${gone}`);
      assert.deepEqual(await scout.evaluate(bannerFaults), [], `at ${JSON.stringify(device.viewport)}`);
      assert.deepEqual(await card.evaluate(shownAboveBanner), [], `at ${JSON.stringify(device.viewport)}`);
      await close();
    } finally {
      await host.stop();
    }
  });
}
