// The game on phones and tablets, by touch, against the real game server: a phone plays a club's
// first days through (the XI placed with a finger, the calendar, a match day, a save) and takes the
// Founder Draft, and every screen on a phone, a phone held sideways and a tablet leaves each control
// in reach, with nothing wider than the page. The founded club's dashboard opens at its top, and the
// top bar shows its figures with their captions and the club's name whole. Each row's button in a
// table is tapped where it stands, with no sideways swipe; the live scoreboard shows both names; and
// a club named with one long word keeps it within its cards. One club serves the whole file but the
// last test's, and the tests run in order on it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clubName, serverBackend } from './club-flows.mjs';
import { skipWithoutServer as skip } from './game-server.mjs';
import { namesOnce, newContext, rowNamed, touchDrag, waitForToast } from './harness.mjs';
import { serverAndBrowserPerFile } from './page-hooks.mjs';

const phone = { width: 390, height: 844 };
const sizes = [phone, { width: 844, height: 390 }, { width: 768, height: 1024 }];

const shared = serverAndBrowserPerFile();

/**
 * A fresh touch device of the given size on the game, whose uncaught page errors fail the test. Its
 * waits allow for a machine busy with other work; one that fails still fails, only later.
 */
async function openDevice(size) {
  const context = await newContext(shared.browser, { viewport: size, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  context.setDefaultTimeout(120_000);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(shared.backend.url);
  return {
    page,
    async close() {
      await context.close();
      assert.deepEqual(problems, []);
    },
  };
}

/** Opens a screen the way a thumb does: the menu button, then the entry. */
async function tapScreen(page, label) {
  await page.locator('.nav-toggle').tap();
  await page.locator('.nav-btn', { hasText: label }).tap();
  await page.locator('.nav-btn').first().waitFor({ state: 'hidden' });
}

async function navLabels(page) {
  return page.locator('.nav-btn').evaluateAll((buttons) => buttons.map((button) => button.childNodes[1].textContent));
}

/**
 * Names what a finger cannot reach: a page wider than the screen, and each visible control that,
 * once scrolled into view, lies outside the page's width or under another element.
 */
function reachFaults(controls) {
  const name = (element) =>
    `${element.tagName.toLowerCase()}.${[...element.classList].join('.')} "${element.textContent.trim().slice(0, 30)}"`;
  const page = document.documentElement;
  const faults = [];
  if (page.scrollWidth > page.clientWidth) faults.push(`the page is ${page.scrollWidth} px wide`);
  for (const control of document.querySelectorAll(controls)) {
    if (!control.checkVisibility() || getComputedStyle(control).pointerEvents === 'none') continue;
    control.scrollIntoView({ block: 'center', inline: 'nearest' });
    const box = control.getBoundingClientRect();
    if (box.left + scrollX < 0 || box.right + scrollX > page.scrollWidth) faults.push(`${name(control)} lies outside the page`);
    const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    if (!control.contains(hit)) faults.push(`${name(control)} is covered by ${hit ? name(hit) : 'nothing'}`);
  }
  return faults;
}

/**
 * Names each matching element that a glance at the screen as it stands misses: one outside the
 * screen or under another element, and one whose text is cut short.
 */
function sightFaults(elements) {
  const faults = [];
  for (const element of document.querySelectorAll(elements)) {
    const text = `"${element.textContent.trim()}"`;
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    if (!element.contains(hit)) faults.push(`${text} is out of sight`);
    if (element.scrollWidth > element.clientWidth) faults.push(`${text} shows ${element.clientWidth} of its ${element.scrollWidth} px`);
  }
  return faults;
}

/** The top bar's figures stand under their captions, and the club's name is shown whole. */
async function assertTopBarReadable(page, captions) {
  const size = page.viewportSize();
  assert.deepEqual(await page.locator('.tb-chip .cap').allTextContents(), captions);
  assert.deepEqual(await page.evaluate(sightFaults, '.tb-chip .cap, .brand .name'), [], `the top bar at ${size.width}×${size.height}`);
}

async function assertInReach(page, what, controls = 'button, input, select, .tac-dot, .tac-card') {
  await page.locator('.toast').waitFor({ state: 'detached' });
  await page.locator('.content .spinner').waitFor({ state: 'detached' });
  const size = page.viewportSize();
  assert.deepEqual(await page.evaluate(reachFaults, controls), [], `${what} at ${size.width}×${size.height}`);
}

/** The menu's entries, and then each screen it opens. */
async function assertEveryScreenInReach(page) {
  await page.locator('.nav-toggle').tap();
  await page.locator('.nav-btn').first().waitFor();
  await assertInReach(page, 'the open menu', '.nav-btn');
  await page.locator('.nav-toggle').tap();
  await page.locator('.nav-btn').first().waitFor({ state: 'hidden' });
  for (const label of await navLabels(page)) {
    await tapScreen(page, label);
    await assertInReach(page, label);
  }
}

const centreOf = async (locator) => {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

test('on a phone a club is founded, its eleven set by touch, the calendar moved, a match day played and the game saved', { skip }, async () => {
  const { page, close } = await openDevice(phone);
  await page.getByLabel('Club name').fill(clubName);
  // The dashboard opens at its top, however far down the form the player went to start the club.
  await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
  assert.ok((await page.evaluate(() => scrollY)) > 0, 'the form is longer than the screen');
  await page.getByRole('button', { name: 'Start Club' }).tap();
  await page.locator('.app-shell').waitFor();
  assert.equal(await page.evaluate(() => scrollY), 0, 'the dashboard opens at its top');
  assert.deepEqual(await page.evaluate(sightFaults, '.cal-controls button, .topbar > button'), []);
  await assertTopBarReadable(page, ['Balance', 'Currency', 'Gateway']);
  await assertInReach(page, 'the dashboard');

  await tapScreen(page, 'Tactics');
  const pool = page.locator('.tac-card:not(.injured)');
  const placed = page.locator('.card-title', { hasText: 'Starting XI' }).locator('.tag');
  for (let filled = 1; filled <= 10; filled++) {
    await pool.first().tap();
    await placed.filter({ hasText: new RegExp(`^${filled}/11$`) }).waitFor();
  }
  // The last place is filled by dragging the last listed player onto it: sideways out of the list,
  // which scrolls under an upward swipe, then up the pitch.
  const card = pool.last();
  const name = (await card.getAttribute('title')).split(' — ')[0];
  const lastPlace = page.locator('.tac-dot').nth(10);
  await lastPlace.evaluate((dot) => dot.scrollIntoView({ block: 'start' }));
  await card.evaluate((element) => element.scrollIntoView({ block: 'nearest' }));
  const from = await centreOf(card);
  await touchDrag(page, [from, { x: from.x + 40, y: from.y }, await centreOf(lastPlace)]);
  await lastPlace.and(page.locator(`[title^="${name} ("]`)).waitFor();
  assert.equal(await placed.textContent(), '11/11');

  // A striker is moved into open space with a finger, and the page stays where it was.
  const striker = page.locator('.tac-dot').nth(9);
  const scrolled = await page.evaluate(() => scrollY);
  const pitch = await page.locator('.tac-pitch').boundingBox();
  await touchDrag(page, [await centreOf(striker), { x: pitch.x + pitch.width * 0.3, y: pitch.y + pitch.height * 0.36 }]);
  await striker.and(page.locator('[style*="left: 30%"][style*="top: 36%"]')).waitFor();
  assert.equal(await page.evaluate(() => scrollY), scrolled);
  // The page confirms the save once the host has answered it, so the host holds the tactics by then.
  await page.getByRole('button', { name: 'Save tactics' }).tap();
  await waitForToast(page, 'XI and shape saved.');
  const { tactics } = (await shared.backend.data('get_state')).squads[0];
  assert.equal(tactics.lineup.length, 11);
  assert.deepEqual(tactics.positions[9], [30, 36]);

  // A step that plays the club's match opens its report; these stop short of the match day, and the
  // last stops on it, so that Play Next kicks off.
  const day = () => page.locator('.tb-date .sub').textContent();
  let message;
  for (const step of ['+1 Day', '+1 Week', 'To Match']) {
    const was = await day();
    const answered = page.waitForResponse((response) => response.request().postDataJSON()?.command === 'advance_day');
    await page.locator('.topbar').getByRole('button', { name: step }).tap();
    const reply = (await (await answered).json()).data;
    assert.equal(reply.played_match_id, null, `${step} plays no match`);
    message = reply.message;
    await page.waitForFunction((text) => document.querySelector('.tb-date .sub').textContent !== text, was);
  }
  assert.equal(message, 'Matchday reached — set your tactics, then play your match.');
  await page.locator('.topbar').getByRole('button', { name: '▸ Play Next' }).tap();
  const stage = page.locator('.mx-stage.interactive');
  await stage.waitFor();
  const inViewer = '.mx-overlay :is(button, input, select)';
  await assertInReach(page, 'the live match', inViewer);
  // The host plays the rest of the match at once; the viewer catches up and shows the result.
  await shared.backend.data('sim_to', { minute: 90 });
  await stage.locator('.mx-panel', { hasText: 'Player ratings' }).waitFor();
  await assertInReach(page, 'the finished match', inViewer);
  await stage.getByRole('button', { name: 'Close', exact: true }).tap();
  await stage.waitFor({ state: 'detached' });
  assert.ok((await shared.backend.data('get_state')).fixtures.some((fixture) => fixture.played && fixture.is_player));

  await page.locator('.topbar').getByRole('button', { name: 'Save / Load' }).tap();
  await page.getByLabel('Slot name').fill('pocket');
  await page.getByRole('button', { name: 'Save to “pocket”' }).tap();
  await waitForToast(page, 'Saved to “pocket”.');
  await close();
});

test('the draft is taken on a phone, and then every screen keeps its controls in reach on a phone, sideways and on a tablet', { skip }, async () => {
  const { page: setup, close: closeSetup } = await openDevice(phone);
  await shared.backend.clearGateway(setup);
  await tapScreen(setup, 'Founder Draft');
  await assertRowsInSight(setup, 'Candidates');
  await assertInReach(setup, 'the Founder Draft');
  await setup.getByRole('button', { name: '⚙ Auto-build squad' }).tap();
  await waitForToast(setup, 'Senior squad assembled — welcome to the primary division!');
  await closeSetup();
  await shared.backend.data('scout_search', { focus: 'youth' });
  for (const size of sizes) {
    const { page, close } = await openDevice(size);
    await page.locator('.app-shell').waitFor();
    await assertTopBarReadable(page, ['Balance', 'Currency', 'Position']);
    await assertEveryScreenInReach(page);
    await tapScreen(page, 'Transfers');
    await page.locator('button:enabled', { hasText: 'Bid' }).first().tap();
    await page.getByRole('button', { name: 'Offer', exact: true }).waitFor();
    await assertInReach(page, 'a bid on the market');
    await close();
  }
});

/**
 * Names what keeps a row's button, field or pill from sight without a sideways swipe, in the card of
 * the given title: a page or a box of the card that scrolls sideways, and a control or pill that
 * reaches past the card or the screen. A phone zooms a page wider than its screen out, so the
 * screen's width is the page's client width, not the zoomed window's.
 */
function rowFaults(title) {
  const card = [...document.querySelectorAll('.card')].find((element) => element.querySelector('.card-title')?.textContent.startsWith(title));
  const screenWidth = document.documentElement.clientWidth;
  const faults = [];
  if (document.documentElement.scrollWidth > screenWidth) faults.push(`the page is ${document.documentElement.scrollWidth} px wide`);
  for (const box of [card, ...card.querySelectorAll('*')]) {
    const scrolls = ['auto', 'scroll'].includes(getComputedStyle(box).overflowX);
    if (scrolls && box.scrollWidth > box.clientWidth) faults.push(`${box.className} scrolls sideways over ${box.scrollWidth} px`);
  }
  const room = card.getBoundingClientRect();
  for (const shown of card.querySelectorAll('tbody :is(button, input, select, .pill)')) {
    const box = shown.getBoundingClientRect();
    if (box.left < Math.max(room.left, 0) || box.right > Math.min(room.right, screenWidth)) {
      faults.push(`"${shown.textContent || shown.ariaLabel}" lies at x = ${box.left}–${box.right}, past the card's ${room.left}–${room.right}`);
    }
  }
  return faults;
}

/** The rows of the table in the card of the given title. */
function tableRows(page, title) {
  return page.locator('.card', { has: page.locator('.card-title', { hasText: title }) }).locator('tbody tr');
}

async function assertRowsInSight(page, title) {
  await tableRows(page, title).first().waitFor();
  assert.deepEqual(await page.evaluate(rowFaults, title), [], `${title} at ${JSON.stringify(page.viewportSize())}`);
}

/**
 * Taps a control where it stands once the page has scrolled it, up or down only, to the middle of
 * the screen; fails when a sideways swipe would be needed first: when the page or a box around the
 * control has scrolled sideways, or the control lies past the screen's edges or under another element.
 */
async function tapInPlace(control) {
  const { centre, faults } = await control.evaluate((element) => {
    const before = element.getBoundingClientRect();
    scrollBy(0, before.top + before.height / 2 - innerHeight / 2);
    const box = element.getBoundingClientRect();
    const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const faults = [];
    for (let around = element; around !== null; around = around.parentElement) {
      if (around.scrollLeft !== 0) faults.push(`${around.tagName.toLowerCase()}.${around.className} is scrolled sideways`);
    }
    if (box.left < 0 || box.right > document.documentElement.clientWidth) faults.push(`it lies at x = ${box.left}–${box.right}`);
    if (!element.contains(document.elementFromPoint(centre.x, centre.y))) faults.push('it is covered');
    return { centre, faults };
  });
  assert.deepEqual(faults, [], `tapping "${await control.textContent()}"`);
  await control.page().touchscreen.tap(centre.x, centre.y);
}

/** Taps the Load button of a slot in the card of the given title, once nothing there needs a sideways swipe. */
async function tapLoad(page, title, slot) {
  const rows = tableRows(page, title);
  await rows.nth(1).waitFor();
  await assertRowsInSight(page, title);
  await tapInPlace(rows.filter({ has: page.getByText(slot, { exact: true }) }).getByRole('button', { name: 'Load' }));
  await waitForToast(page, `Loaded “${slot}”.`);
  assert.equal(await page.locator('.page-head h1').textContent(), clubName);
}

test('on a phone a saved game is loaded from the first screen, and another from the Saves screen, with no sideways swipe', { skip }, async () => {
  // "pocket" holds the club before its gateway was played; this slot holds it in the division.
  await shared.backend.data('save_game', { slot: 'senior' });
  await shared.server.restart();
  shared.backend = serverBackend(shared.server.url);
  const { page, close } = await openDevice(phone);
  await tapLoad(page, 'Continue a saved game', 'pocket');
  assert.deepEqual(await page.locator('.tb-chip .cap').allTextContents(), ['Balance', 'Currency', 'Gateway']);
  await page.locator('.toast').waitFor({ state: 'detached' });
  await tapScreen(page, 'Saves');
  await tapLoad(page, 'Saved games', 'senior');
  assert.deepEqual(await page.locator('.tb-chip .cap').allTextContents(), ['Balance', 'Currency', 'Position']);
  await close();
});

test('on a phone an incoming bid is accepted, a bid offered, a contract renewal opened and a prospect signed, each button tapped where it stands', { skip }, async () => {
  // Rival clubs bid for the squad's players when a senior season ends.
  const offered = async () => (await shared.backend.data('transfer_market')).incoming;
  for (let step = 0; step < 200 && (await offered()).length === 0; step++) await shared.backend.data('advance_day', { mode: 'play' });
  assert.ok((await offered()).length > 0, 'a rival club bid for a player within a season');
  await shared.backend.data('scout_search', { focus: 'domestic' });
  const { page, close } = await openDevice(phone);
  await page.locator('.app-shell').waitFor();

  // Each row is picked by a player's name that no other row of its table shows.
  await tapScreen(page, 'Transfers');
  await assertRowsInSight(page, 'Incoming offers');
  const offers = tableRows(page, 'Incoming offers');
  const offersOnce = await namesOnce(offers);
  const bid = (await offered()).find((offer) => offersOnce.includes(offer.player_name));
  assert.ok(bid, 'a bid for a player whose name no other offer shows');
  await tapInPlace(rowNamed(offers, bid.player_name).getByRole('button', { name: 'Accept' }));
  await waitForToast(page, new RegExp(`^Sold ${bid.player_name} `));
  assert.ok(!(await offered()).some((offer) => offer.offer_id === bid.offer_id));
  await rowNamed(offers, bid.player_name).waitFor({ state: 'detached' });

  await assertRowsInSight(page, 'Transfer market');
  const { budget, targets } = await shared.backend.data('transfer_market');
  const market = tableRows(page, 'Transfer market');
  const marketOnce = await namesOnce(market);
  const target = targets.find((candidate) => candidate.value <= budget * 3 && marketOnce.includes(candidate.name));
  assert.ok(target, 'a target within reach whose name no other row shows');
  const row = rowNamed(market, target.name);
  await tapInPlace(row.getByRole('button', { name: 'Bid' }));
  const fee = row.getByLabel(`Fee for ${target.name}`);
  await assertRowsInSight(page, 'Transfer market');
  await tapInPlace(fee);
  await fee.fill(String(Math.min(target.value, budget)));
  const answered = page.waitForResponse((response) => response.request().postDataJSON()?.command === 'make_offer');
  await tapInPlace(row.getByRole('button', { name: 'Offer', exact: true }));
  const response = await answered;
  assert.deepEqual(response.request().postDataJSON().args, { player_id: target.player_id, fee: Math.min(target.value, budget) });
  await waitForToast(page, (await response.json()).data.message);

  // Drafted contracts run two seasons, so a season on they can be renewed.
  await tapScreen(page, 'Contracts');
  await assertRowsInSight(page, 'Squad contracts');
  const contracts = tableRows(page, 'Squad contracts');
  const contractsOnce = await namesOnce(contracts);
  const { rows } = await shared.backend.data('contracts');
  const renewable = rows.find((contract) => contract.renewable && contractsOnce.includes(contract.name));
  assert.ok(renewable, 'a contract in its renewal window whose name no other row shows');
  const contract = rowNamed(contracts, renewable.name);
  await tapInPlace(contract.getByRole('button', { name: 'Renew' }));
  await contract.getByRole('button', { name: 'Offer' }).waitFor();
  await assertRowsInSight(page, 'Squad contracts');

  await tapScreen(page, 'Scouting');
  await assertRowsInSight(page, 'Shortlist');
  const sign = page.locator('tbody button:enabled', { hasText: 'Sign' }).first();
  const name = await sign.locator('xpath=ancestor::tr/td[1]').evaluate((cell) => cell.firstChild.textContent);
  await tapInPlace(sign);
  await waitForToast(page, `Signed ${name}.`);
  await close();
});

/**
 * Names each team name of the scoreboard that a glance misses: one out of sight, one cut short, and
 * one broken inside a word, on more lines than it has words.
 */
function scoreboardNameFaults() {
  const faults = [];
  for (const name of document.querySelectorAll('.mx-board .nm')) {
    const text = `"${name.textContent}"`;
    const box = name.getBoundingClientRect();
    if (!name.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2))) faults.push(`${text} is out of sight`);
    if (name.scrollWidth > name.clientWidth || name.scrollHeight > name.clientHeight) {
      faults.push(`${text} shows ${name.clientWidth}×${name.clientHeight} of its ${name.scrollWidth}×${name.scrollHeight} px`);
    }
    const range = document.createRange();
    range.selectNodeContents(name);
    const lines = new Set([...range.getClientRects()].map((line) => Math.round(line.top))).size;
    if (lines > name.textContent.split(' ').length) faults.push(`${text} takes ${lines} lines in ${box.width} px`);
  }
  return faults;
}

test('on a phone, upright or sideways, the live scoreboard shows both teams\' names', { skip }, async () => {
  // To Match stops on the club's next match day, which may be today.
  const { message } = await shared.backend.data('advance_day', { mode: 'match' });
  assert.match(message, /^(Matchday reached|You have a match today)/);
  for (const size of [phone, { width: 360, height: 740 }, { width: 844, height: 390 }]) {
    const { page, close } = await openDevice(size);
    await page.locator('.topbar').getByRole('button', { name: '▸ Play Next' }).tap();
    await page.locator('.mx-stage.interactive .mx-board').waitFor();
    assert.deepEqual(await page.evaluate(scoreboardNameFaults), [], `the scoreboard at ${size.width}×${size.height}`);
    await close();
  }
  await shared.backend.data('sim_to', { minute: 90 });
  await shared.backend.data('finish_match');
});

/**
 * Names each place where a text holding the given word reaches past its card or the match viewer,
 * or past the screen outside them, and the page when it is wider than the screen. A text cut with
 * "…" counts by the box that cuts it.
 */
function wordFaults(word) {
  const page = document.documentElement;
  const faults = [];
  if (page.scrollWidth > page.clientWidth) faults.push(`the page is ${page.scrollWidth} px wide`);
  const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let text = texts.nextNode(); text !== null; text = texts.nextNode()) {
    const holder = text.parentElement;
    if (!text.data.includes(word) || !holder.checkVisibility()) continue;
    const range = document.createRange();
    range.selectNodeContents(text);
    const cut = getComputedStyle(holder).textOverflow === 'ellipsis' && holder.scrollWidth > holder.clientWidth;
    const box = (cut ? holder : range).getBoundingClientRect();
    const room = holder.closest('.card, .mx-stage')?.getBoundingClientRect() ?? { left: 0, right: page.clientWidth };
    if (box.left < room.left || box.right > room.right) {
      faults.push(`"${text.data.slice(0, 50)}" in ${holder.tagName.toLowerCase()}.${holder.className} runs over x = ${box.left}–${box.right}, past ${room.left}–${room.right}`);
    }
  }
  return faults;
}

test('a club named with one long word keeps its name within each card on every screen of a phone, and in its live match', { skip }, async () => {
  const longName = 'Hoogeveenschevaartwegvoetbalvereniging19';
  assert.equal(longName.length, 40, 'the longest name the form takes');
  await shared.backend.data('new_game', { opts: { club_name: longName, country: '', difficulty: 'medium' } });
  // Two match days put the name in the results and the news as well.
  for (let day = 0; day < 2; day++) await shared.backend.data('advance_day', { mode: 'play' });
  for (const size of [phone, { width: 360, height: 740 }]) {
    const { page, close } = await openDevice(size);
    await page.locator('.app-shell').waitFor();
    for (const label of await navLabels(page)) {
      await tapScreen(page, label);
      await page.locator('.content .spinner').waitFor({ state: 'detached' });
      assert.deepEqual(await page.evaluate(wordFaults, longName), [], `${label} at ${size.width}×${size.height}`);
    }
    // The commentary names the club as the match kicks off.
    await page.locator('.topbar').getByRole('button', { name: '▸ Play Next' }).tap();
    await page.locator('.mx-stage.interactive .mx-ev', { hasText: longName }).waitFor();
    assert.deepEqual(await page.evaluate(wordFaults, longName), [], `the live match at ${size.width}×${size.height}`);
    await close();
  }
});
