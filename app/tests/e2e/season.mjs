// A whole season through the interface, as a new player would play it. The steps work on any
// backend the page talks to: its in-page simulation, or the game's own server at a base URL.
import assert from 'node:assert/strict';
import { buttonPlaces, launchChromium, movedButtons, newContext, shownToasts, waitForToast } from './harness.mjs';

const topBar = (page) => page.locator('.topbar');
const playButton = (page) => page.locator('.cal-controls .btn.primary');
const overlay = (page) => page.locator('.mx-overlay');
const errorBanner = (page) => page.locator('.content .error-banner');

export async function openScreen(page, label) {
  await page.locator('.nav-btn', { hasText: label }).click();
}

/**
 * Waits until no command of the page is running. A command shows a spinner from the click on, and
 * what its reply starts, such as loading the match a calendar step played, shows one once the
 * page's effects have run: after the next frame, in a task of their own, which a task queued after
 * them follows.
 */
export async function settle(page) {
  do {
    await page.locator('.spinner').first().waitFor({ state: 'detached' });
    await page.evaluate(() => new Promise((effectsRun) => requestAnimationFrame(() => setTimeout(effectsRun))));
  } while ((await page.locator('.spinner').count()) > 0);
}

async function closeReplay(page) {
  if ((await overlay(page).count()) > 0) {
    await overlay(page).getByRole('button', { name: '✕ Close' }).click();
  }
}

/**
 * Plays the user's next match live at 4x to its end; with `substitute`, one change is made
 * first. Returns the final score.
 */
export async function playLiveMatch(page, { substitute = false } = {}) {
  await playButton(page).click();
  const stage = page.locator('.mx-stage.interactive');
  await stage.waitFor();
  await stage.getByRole('button', { name: '4x' }).click();
  if (substitute) {
    await stage.getByRole('button', { name: /Substitutions/ }).click();
    const panel = stage.locator('.mx-subs');
    const remaining = await stage.locator('.mx-subs-badge').textContent();
    await panel.locator('.mx-sub-col').first().locator('.mx-player:not(:disabled)').first().click();
    await panel.locator('.mx-sub-col').last().locator('.mx-player:not(:disabled)').first().click();
    await panel.getByRole('button', { name: 'Confirm substitution' }).click();
    await page.waitForFunction(
      (before) => document.querySelector('.mx-subs-badge')?.textContent === String(Number(before) - 1),
      remaining,
    );
    await panel.getByRole('button', { name: 'Done' }).click();
    await stage.getByRole('button', { name: '▶ Play' }).click();
  }
  // A match at 4x takes 7.5 s, and a busy machine makes its steps slower still.
  await stage.locator('.mx-panel', { hasText: 'Final stats' }).waitFor({ timeout: 180000 });
  await stage.locator('.mx-panel', { hasText: 'Player ratings' }).waitFor();
  const score = await stage.locator('.mx-board .digits').textContent();
  await stage.getByRole('button', { name: 'Close', exact: true }).click();
  await overlay(page).waitFor({ state: 'detached' });
  return score;
}

/**
 * One week on the calendar. A match that falls due is played live, as the backend asks;
 * a match the calendar played by itself opens its replay, which is closed again.
 */
export async function advanceWeek(page, playDueMatch = playLiveMatch) {
  const since = (await shownToasts(page)).length;
  await topBar(page).getByRole('button', { name: '+1 Week' }).click();
  await settle(page);
  await closeReplay(page);
  // The step's answer, shown once the step is done, says when it stopped at a match to play.
  const answers = await shownToasts(page, since);
  if (answers.some((text) => text.includes('You have a match today'))) await playDueMatch(page);
  assert.deepEqual(await errorBanner(page).allTextContents(), []);
}

async function dateLabel(page) {
  return page.locator('.tb-date .lbl').textContent();
}

async function dayText(page) {
  return page.locator('.tb-date .sub').textContent();
}

/** The season is over once a new one begins, or when the user has no match left to play. */
async function seasonOver(page) {
  if (/^Season [2-9]/.test(await dateLabel(page))) return true;
  return (await playButton(page).textContent()).includes('Advance');
}

export async function foundClub(page, clubName) {
  await page.getByLabel('Club name').fill(clubName);
  // The forgiving gateway target of the easy game keeps the run short.
  const easy = page.locator('.seg button', { hasText: 'Easy' });
  if ((await easy.count()) > 0) await easy.click();
  await page.getByRole('button', { name: 'Start Club' }).click();
  await page.locator('.app-shell').waitFor();
}

/**
 * Plays a due match without the live viewer, for a season on the real game that would
 * otherwise watch every match: the host simulates it, and the page reloads to show it.
 */
export async function simulateDueMatch(page) {
  const reply = await page.evaluate(async () => {
    const body = JSON.stringify({ command: 'advance_day', args: { mode: 'play' } });
    const response = await fetch('/rpc', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body });
    return response.json();
  });
  assert.equal(reply.ok, true, reply.error);
  await page.reload();
  await page.locator('.app-shell').waitFor();
}

export async function clearGatewayAndDraft(page, maxWeeks, playDueMatch = playLiveMatch) {
  const draftReady = page.locator('.nav-btn.alert', { hasText: 'Founder Draft' });
  for (let week = 0; (await draftReady.count()) === 0; week++) {
    assert.ok(week < maxWeeks, 'the Youth Gateway should be cleared within the weeks allowed');
    assert.notEqual(await playButton(page).isDisabled(), true, 'the club project should not have ended');
    await advanceWeek(page, playDueMatch);
  }
  await draftReady.click();
  await page.getByRole('button', { name: '⚙ Auto-build squad' }).click();
  await waitForToast(page, /Senior squad assembled/);
  await page.locator('.nav-btn', { hasText: 'Founder Draft' }).waitFor({ state: 'detached' });
}

/**
 * In the page: the boxes of the replay's controls on every frame until its clock shows full time,
 * that frame's among them, each distinct layout once. The layouts name each control by its place in
 * the row, since the toggle's label changes at full time.
 */
function controlLayoutsUntilFullTime() {
  return new Promise((resolve) => {
    const layouts = new Set();
    const frame = () => {
      const boxes = [...document.querySelectorAll('.mx-controls button')].map((button, index) => {
        const box = button.getBoundingClientRect();
        return `${index + 1}. at ${box.x},${box.y} of ${box.width}×${box.height}`;
      });
      layouts.add(boxes.join('; '));
      if (document.querySelector('.mx-board .clock')?.textContent === 'FT') return resolve([...layouts]);
      requestAnimationFrame(frame);
    };
    frame();
  });
}

/**
 * Presses `control` with the mouse and waits for the label `then` to show; returns what in the
 * viewer's row of controls moved meanwhile.
 */
async function movedByPressing(stage, control, then) {
  const row = stage.locator('.mx-controls');
  const placed = await buttonPlaces(row);
  await control.click();
  await stage.getByRole('button', { name: then }).waitFor();
  return movedButtons(placed, await buttonPlaces(row));
}

async function replayPlayedMatch(page) {
  await openScreen(page, 'Match Center');
  await page.locator('.mx-fixture.played').first().click();
  const stage = page.locator('.mx-stage');
  const replay = stage.getByRole('button', { name: '↻ Replay' });
  await replay.waitFor();
  assert.match(await stage.locator('.mx-live').textContent(), /FULL TIME/);
  await replay.click();
  await stage.getByRole('button', { name: '4x' }).click();
  // The commentary grows all match long, and a control it moved would take a tap meant for it.
  const layouts = await page.evaluate(controlLayoutsUntilFullTime);
  assert.equal(layouts.length, 1, `the controls should keep their places while the replay runs:\n${layouts.join('\n')}`);

  await stage.getByRole('button', { name: '1x' }).click();
  await replay.click();
  await page.waitForFunction(() => /^\d+'$/.test(document.querySelector('.mx-board .clock')?.textContent ?? ''));
  // The toggle's label changes as it is pressed, and the controls beside it stay where the player
  // saw them: a click where 2x stood before the pause lands on 2x.
  const two = await stage.getByRole('button', { name: '2x' }).boundingBox();
  assert.deepEqual(await movedByPressing(stage, stage.getByRole('button', { name: '❚❚ Pause' }), '▶ Play'), []);
  await page.mouse.click(two.x + two.width / 2, two.y + two.height / 2);
  await page.waitForFunction(() => document.querySelector('.mx-speed [aria-pressed="true"]').textContent !== '1x');
  assert.equal(await stage.locator('.mx-speed [aria-pressed="true"]').textContent(), '2x');
  assert.deepEqual(await movedByPressing(stage, stage.getByRole('button', { name: '▶ Play' }), '❚❚ Pause'), []);
  assert.deepEqual(await movedByPressing(stage, stage.getByRole('button', { name: '⏭ Skip to full time' }), '↻ Replay'), []);
  assert.equal(await stage.locator('.mx-board .clock').textContent(), 'FT');
  await stage.getByRole('button', { name: '✕ Close' }).click();
}

async function scoutAndSign(page) {
  await openScreen(page, 'Scouting');
  await page.getByRole('button', { name: /Scout Youth/ }).click();
  await waitForToast(page, 'Scouts report back with new names.');
  const sign = page.locator('tbody button:not(:disabled)', { hasText: 'Sign' }).first();
  await sign.waitFor();
  const name = await sign.locator('xpath=ancestor::tr/td[1]').evaluate((cell) => cell.firstChild.textContent);
  await sign.click();
  assert.equal(await waitForToast(page, /^Signed .+\.$/), `Signed ${name}.`);
}

/**
 * Opens Transfers and waits for its market, which comes in one reply with the incoming offers; the
 * screen shows no spinner while it loads.
 */
async function openMarket(page) {
  await openScreen(page, 'Transfers');
  const rows = page.locator('.card', { hasText: 'Transfer market' }).locator('tbody tr');
  await rows.first().waitFor();
  return rows;
}

/** Answers the first incoming offer, if one stands; returns whether there was one. */
async function answerIncomingOffer(page) {
  await openMarket(page);
  const offers = page.locator('.card', { hasText: 'Incoming offers' });
  if ((await offers.count()) === 0) return false;
  const since = (await shownToasts(page)).length;
  await offers.getByRole('button', { name: 'Accept' }).first().click();
  await waitForToast(page, /^Sold /, since);
  // The sale is done once the market, and the budget it gives, have been read again.
  await settle(page);
  return true;
}

async function bidForTarget(page) {
  const rows = await openMarket(page);
  // The sale's new game view has the market read again, and a market that prices its targets afresh
  // on every look may put one out of reach meanwhile: a Bid is chosen as it stands when pressed.
  const bids = rows.locator('button:enabled', { hasText: /^Bid$/ });
  assert.ok((await bids.count()) > 0, 'some target should be within reach');
  await bids.first().click();
  const row = rows.filter({ has: page.getByRole('button', { name: 'Offer' }) });
  const offer = row.getByRole('button', { name: 'Offer' });
  if (await offer.isDisabled()) await row.locator('input[type=number]').fill('50000');
  const since = (await shownToasts(page)).length;
  await offer.click();
  // The seller's answer, yes or no.
  await waitForToast(page, /./, since);
  assert.deepEqual(await errorBanner(page).allTextContents(), []);
}

async function saveAdvanceAndLoad(page, slot) {
  await topBar(page).getByRole('button', { name: 'Save / Load' }).click();
  await page.getByLabel('Slot name').fill(slot);
  await page.getByRole('button', { name: `💾 Save to “${slot}”` }).click();
  await waitForToast(page, `Saved to “${slot}”.`);
  await page.locator('tbody tr', { hasText: slot }).waitFor();
  const savedDay = await dayText(page);

  await advanceWeek(page);
  assert.notEqual(await dayText(page), savedDay, 'a week on, the day should have moved');

  await topBar(page).getByRole('button', { name: 'Save / Load' }).click();
  await page.locator('tbody tr', { hasText: slot }).getByRole('button', { name: 'Load' }).click();
  await waitForToast(page, `Loaded “${slot}”.`);
  assert.equal(await dayText(page), savedDay);
}

/**
 * The whole season on a page that shows the new-game form. Bounded by `maxWeeks` for the
 * gateway and again for the league. Returns what happened along the way.
 */
export async function playSeason(page, { clubName = 'Vardle Athletic', maxWeeks = 60, playDueMatch = playLiveMatch } = {}) {
  await foundClub(page, clubName);
  await clearGatewayAndDraft(page, maxWeeks, playDueMatch);
  // The first senior week: the simulation's live match stands apart from the fixtures, so
  // a played fixture to replay comes from the calendar.
  await advanceWeek(page);
  const liveScore = await playLiveMatch(page, { substitute: true });
  await replayPlayedMatch(page);
  await scoutAndSign(page);
  let answeredOffer = await answerIncomingOffer(page);
  await bidForTarget(page);
  await saveAdvanceAndLoad(page, 'season-test');
  for (let week = 0; !(await seasonOver(page)); week++) {
    assert.ok(week < maxWeeks, 'the season should end within the weeks allowed');
    await advanceWeek(page, playDueMatch);
  }
  if (!answeredOffer) answeredOffer = await answerIncomingOffer(page);
  return { liveScore, answeredOffer, dateLabel: await dateLabel(page) };
}

/** Makes the page's Math.random replay one sequence, so the simulation plays the same season each run. */
export function seededRandomScript(seed) {
  return `{
    let state = ${seed} >>> 0;
    Math.random = () => {
      state = (state + 0x6d2b79f5) >>> 0;
      let t = state;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }`;
}

/**
 * Runs the season in a fresh Chromium against whatever serves the page at the base URL.
 * A `seed` fixes the page's own random numbers, which only the simulation draws.
 */
export async function playSeasonAt(baseUrl, { seed, ...options } = {}) {
  const browser = await launchChromium();
  try {
    const page = await (await newContext(browser, { viewport: { width: 1400, height: 900 } })).newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    if (seed !== undefined) await page.addInitScript(seededRandomScript(seed));
    await page.goto(baseUrl);
    const outcome = await playSeason(page, options);
    assert.deepEqual(problems, []);
    return outcome;
  } finally {
    await browser.close();
  }
}
