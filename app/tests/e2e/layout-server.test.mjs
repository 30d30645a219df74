// Every screen of a remote browser at the window's smallest size and at its usual size: each
// control can be reached where it is drawn, no card spills out of its column, and the pitch takes
// a player from the bottom of the list. One club on the real game server serves the whole file,
// and the tests run in order on it: the first finds the Founder Draft open, the second takes it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clubName, openScreen } from './club-flows.mjs';
import { skipWithoutServer as skip, windowBridge } from './game-server.mjs';
import { foundClub, newContext, waitForToast } from './harness.mjs';
import { serverAndBrowserPerFile } from './page-hooks.mjs';

const sizes = [
  { width: 1000, height: 680 },
  { width: 1400, height: 900 },
];

// Browser windows shorter than the desktop window's smallest.
const shortSizes = [
  { width: 1280, height: 600 },
  { width: 1024, height: 500 },
];

// The pitch's least width: the tokens of a full 4-3-3, the shape a new squad plays, stand clear there.
const narrowestPitch = 340;

// Long enough to push a table past its card, with no place to break a line.
const longSlot = 'Vardle_Athletic_after_the_gateway_and_the_first_senior_season';

let page;
const shared = serverAndBrowserPerFile(async ({ browser, backend }) => {
  page = await (await newContext(browser, { viewport: sizes[1] })).newPage();
  await page.goto(backend.url);
  await foundClub(page, clubName);
  await backend.clearGateway(page);
});

/**
 * Scrolls each visible button, select and pitch token into view and names those whose centre
 * another element covers, and the cards that are wider than the page's column or whose content
 * spills out of them.
 */
function layoutFaults() {
  const name = (element) =>
    `${element.tagName.toLowerCase()}.${[...element.classList].join('.')} "${element.textContent.trim().slice(0, 30)}"`;
  const faults = [];
  for (const element of document.querySelectorAll('button, select, .tac-dot')) {
    if (!element.checkVisibility()) continue;
    element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    if (!element.contains(hit)) faults.push(`${name(element)} is covered by ${hit ? name(hit) : 'nothing'}`);
  }
  for (const card of document.querySelectorAll('.card')) {
    const column = card.closest('.content-inner') ?? card.parentElement;
    const box = card.getBoundingClientRect();
    const room = column.getBoundingClientRect();
    if (box.left < room.left - 1 || box.right > room.right + 1) faults.push(`${name(card)} is wider than its column`);
    if (card.scrollWidth > card.clientWidth + 1) faults.push(`${name(card)} spills its content`);
  }
  return faults;
}

async function assertLaidOut(screen) {
  await page.locator('.toast').waitFor({ state: 'detached' });
  assert.deepEqual(await page.evaluate(layoutFaults), [], `${screen} at ${JSON.stringify(page.viewportSize())}`);
}

// What a screen is shown with at its widest.
const widest = {
  Transfers: () => page.locator('button:enabled', { hasText: 'Bid' }).first().click(),
};

async function assertEveryScreenLaidOut() {
  const labels = await page.locator('.nav-btn').evaluateAll((buttons) =>
    buttons.map((button) => button.childNodes[1].textContent),
  );
  for (const label of labels) {
    await openScreen(page, label);
    await page.locator('.content .spinner').waitFor({ state: 'detached' });
    await widest[label]?.();
    await assertLaidOut(label);
  }
}

test('a picked draft row keeps its colour under the pointer', { skip }, async () => {
  await openScreen(page, 'Founder Draft');
  const row = page.locator('.tbl tbody tr').nth(1);
  await row.click();
  await row.hover();
  const colour = await row.locator('td').first().evaluate((cell) => getComputedStyle(cell).backgroundColor);
  assert.equal(colour, 'rgb(18, 36, 27)');
});

test('every screen leaves its controls in reach and its cards within their column', { skip }, async () => {
  for (const size of sizes) {
    await page.setViewportSize(size);
    await openScreen(page, 'Founder Draft');
    await page.locator('.tbl tbody tr').first().waitFor();
    await assertLaidOut('Founder Draft');
  }
  await page.getByRole('button', { name: '⚙ Auto-build squad' }).click();
  await waitForToast(page, 'Senior squad assembled — welcome to the primary division!');
  await shared.backend.data('scout_search', { focus: 'youth' });
  await shared.backend.data('save_game', { slot: longSlot });
  await page.reload();
  await page.locator('.app-shell').waitFor();

  for (const size of sizes) {
    await page.setViewportSize(size);
    await assertEveryScreenLaidOut();
  }
});

test('the slot-name field keeps 12 px below it, and a long slot name is cut short with the whole in its tooltip', { skip }, async () => {
  await shared.backend.data('save_game', { slot: longSlot });
  await openScreen(page, 'Dashboard');
  await openScreen(page, 'Saves');
  const field = page.locator('.field', { has: page.getByLabel('Slot name') });
  assert.equal(await field.evaluate((element) => getComputedStyle(element).marginBottom), '12px');
  const name = page.locator('.tbl').getByTitle(longSlot, { exact: true });
  assert.equal(await name.textContent(), longSlot);
  assert.ok(await name.evaluate((element) => element.scrollWidth > element.clientWidth), 'the name is cut');
});

test('a new screen opens at its top, and a day played on the same screen keeps the place scrolled to', { skip }, async () => {
  // The draft leaves the club on a match day, which a single day cannot pass.
  await shared.backend.data('advance_day', { mode: 'play' });
  await page.setViewportSize(sizes[0]);
  await page.reload();
  await page.locator('.app-shell').waitFor();
  const content = page.locator('.content');
  const scrollTo = (top) => content.evaluate((element, y) => element.scrollTo(0, y), top);
  const scrollTop = () => content.evaluate((element) => element.scrollTop);

  await openScreen(page, 'Squad');
  await page.locator('.tbl tbody tr').first().waitFor();
  await scrollTo(1e6);
  assert.ok((await scrollTop()) > 0, 'Squad is taller than the window');
  await openScreen(page, 'Match Center');
  const heading = page.locator('.page-head h1', { hasText: 'Match Center' });
  await heading.waitFor();
  assert.equal(await scrollTop(), 0);
  const [head, room] = [await heading.boundingBox(), await content.boundingBox()];
  assert.ok(head.y >= room.y && head.y + head.height <= room.y + room.height, 'the heading is in sight');

  await scrollTo(200);
  const day = await page.locator('.tb-date .sub').textContent();
  await page.getByRole('button', { name: '+1 Day' }).click();
  await page.waitForFunction((before) => document.querySelector('.tb-date .sub').textContent !== before, day);
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
  assert.equal(await scrollTop(), 200);
});

/**
 * Where the remote badge falls short: outside the window, under another element, or over a button
 * or field once that control is scrolled into sight.
 */
function badgeFaults() {
  const badge = document.querySelector('.remote-badge');
  const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const faults = [];
  const box = badge.getBoundingClientRect();
  if (box.top < 0 || box.left < 0 || box.bottom > innerHeight || box.right > innerWidth) {
    faults.push(`the badge lies outside the window, at ${box.left},${box.top}`);
  }
  if (!badge.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2))) {
    faults.push('the badge is covered');
  }
  for (const control of document.querySelectorAll('button, select, input')) {
    if (!control.checkVisibility()) continue;
    control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    if (overlap(control.getBoundingClientRect(), badge.getBoundingClientRect())) {
      faults.push(`the badge covers ${control.tagName.toLowerCase()} "${control.textContent.trim()}"`);
    }
  }
  return faults;
}

test('the remote badge is in sight on arrival at every size and covers no control', { skip }, async () => {
  for (const size of sizes) {
    await page.setViewportSize(size);
    await page.reload();
    await page.locator('.app-shell').waitFor();
    assert.equal(await page.locator('.remote-badge').textContent(), '📱 Connected to host');
    assert.deepEqual(await page.evaluate(badgeFaults), [], `at ${size.width}×${size.height}`);
  }
});

test('on Tactics the last listed player is dragged to the forward place', { skip }, async () => {
  for (const size of sizes) {
    await page.setViewportSize(size);
    await openScreen(page, 'Dashboard');
    await openScreen(page, 'Tactics');
    const player = page.locator('.tac-card:not(.injured)').last();
    await player.scrollIntoViewIfNeeded();
    const name = (await player.getAttribute('title')).split(' — ')[0];
    const from = await player.boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    // The centre forward's place of the 4-3-3 a new squad plays.
    const forward = page.locator('.tac-dot').nth(9);
    const to = await forward.boundingBox();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
    const underPointer = await forward.evaluate((dot, [x, y]) => dot.contains(document.elementFromPoint(x, y)), [
      to.x + to.width / 2,
      to.y + to.height / 2,
    ]);
    await page.mouse.up();
    assert.ok(underPointer, `the forward place is in sight during the drag at ${size.width}×${size.height}`);
    assert.ok((await forward.getAttribute('title')).startsWith(`${name} (`), `${name} plays up front`);

    // A full eleven: every token, and the bench button of each under the pointer, can be reached.
    for (let filled = 1; filled < 11; filled++) await page.locator('.tac-card:not(.injured)').first().click();
    await assertLaidOut('Tactics');
    for (const dot of await page.locator('.tac-dot.filled').all()) {
      await dot.hover();
      const bench = dot.locator('.x');
      const box = await bench.boundingBox();
      const reached = await bench.evaluate((button, [x, y]) => button.contains(document.elementFromPoint(x, y)), [
        box.x + box.width / 2,
        box.y + box.height / 2,
      ]);
      assert.ok(reached, `the bench button of ${await dot.getAttribute('title')} can be pressed`);
    }
  }
});

/** The pairs of pitch tokens whose round faces overlap. */
function overlappingTokens() {
  const tokens = [...document.querySelectorAll('.tac-dot')].map((dot) => ({
    title: dot.title,
    box: dot.getBoundingClientRect(),
  }));
  const overlaps = [];
  tokens.forEach((a, i) =>
    tokens.slice(i + 1).forEach((b) => {
      const apart = Math.hypot(a.box.x - b.box.x, a.box.y - b.box.y);
      if (apart < (a.box.width + b.box.width) / 2) overlaps.push(`${a.title} and ${b.title}`);
    }),
  );
  return overlaps;
}

test('in a short browser window the pitch keeps its width and a full eleven stands clear', { skip }, async () => {
  for (const size of shortSizes) {
    await page.setViewportSize(size);
    await openScreen(page, 'Dashboard');
    await openScreen(page, 'Tactics');
    for (let filled = 0; filled < 11; filled++) await page.locator('.tac-card:not(.injured)').first().click();
    const at = `at ${size.width}×${size.height}`;
    const { width } = await page.locator('.tac-pitch').boundingBox();
    assert.ok(width >= narrowestPitch, `the pitch is ${width} px wide ${at}`);
    assert.deepEqual(await page.evaluate(overlappingTokens), [], `tokens overlap ${at}`);
  }
});

test('in the desktop window, which shows no badge, the sidebar scrolls as a whole', { skip }, async () => {
  const desktopWindow = await newContext(shared.browser, { viewport: sizes[0] });
  const desktop = await desktopWindow.newPage();
  await desktop.addInitScript(windowBridge);
  await desktop.goto(shared.backend.url);
  await desktop.locator('.app-shell').waitFor();
  assert.equal(await desktop.locator('.remote-badge').count(), 0);
  const scrolled = await desktop.locator('.sidebar').evaluate((sidebar) => {
    const taller = sidebar.scrollHeight > sidebar.clientHeight;
    const brandTop = () => sidebar.querySelector('.brand').getBoundingClientRect().top;
    const before = brandTop();
    sidebar.scrollTop = sidebar.scrollHeight;
    const nav = sidebar.querySelector('nav');
    return { taller, brandMovesUp: brandTop() < before, navScrollsAlone: nav.scrollHeight > nav.clientHeight };
  });
  await desktopWindow.close();
  assert.deepEqual(scrolled, { taller: true, brandMovesUp: true, navScrollsAlone: false });
});

/** Where a name of the line's teams overlaps the score between them, or runs past the line's ends, as drawn. */
function fixtureNameFaults(line) {
  const textBox = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return range.getBoundingClientRect();
  };
  const score = textBox(line.querySelector('.score'));
  const room = line.getBoundingClientRect();
  const faults = [];
  for (const name of line.querySelectorAll('.side > :not(.swatch)')) {
    const box = textBox(name);
    if (box.left < score.right && score.left < box.right && box.top < score.bottom && score.top < box.bottom) {
      faults.push(`"${name.textContent}" runs from ${box.left} to ${box.right} over the score at ${score.left}–${score.right}`);
    }
    if (box.left < room.left || box.right > room.right) {
      faults.push(`"${name.textContent}" runs from ${box.left} to ${box.right}, past the line's ${room.left}–${room.right}`);
    }
  }
  return faults;
}

// The longest names the form takes: one of words that wrap beside the first rival's two-word name
// at the smallest window size, in the world of the seed below, and one of a single word longer
// than the card is wide.
const longestNames = ['Koninklijke Sportvereniging Oosterwolden', 'Hoogeveenschevaartwegvoetbalvereniging19'];

for (const longestName of longestNames) {
  test(`with the club name ${longestName}, the next fixture's names keep clear of "vs" and within its card`, { skip }, async () => {
    assert.equal(longestName.length, 40);
    await shared.backend.data('new_game', { opts: { club_name: longestName, country: '', difficulty: 'medium', seed: 7 } });
    await page.setViewportSize({ width: 1000, height: 700 });
    await page.reload();
    await openScreen(page, 'Dashboard');
    const line = page.locator('.card', { has: page.locator('.card-title', { hasText: 'Next fixture' }) }).locator('.fixture-line');
    assert.match(await line.textContent(), new RegExp(`vs${longestName}$`));
    assert.deepEqual(await line.evaluate(fixtureNameFaults), []);
    await assertLaidOut('Dashboard');
  });
}
