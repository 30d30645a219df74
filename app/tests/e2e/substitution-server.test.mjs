// A substitution is made in the live match at every size the game is played at, on the real game
// server: on phones and a tablet by finger, on desktop browsers and in the desktop window by mouse.
// The player brings each control into sight with a swipe or the wheel over the match, never by the
// page scrolling on its own, and presses it where it then shows; a control that no swipe brings
// into sight cannot be pressed. Each size plays a new club's first match, pausing it before the
// substitution and playing it to the end after, while the controls beside Pause stay where they were.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clubName } from './club-flows.mjs';
import { skipWithoutServer as skip } from './game-server.mjs';
import { afterPaint, buttonPlaces, holdCommand, movedButtons, newContext, touchDrag } from './harness.mjs';
import { serverAndBrowserPerFile } from './page-hooks.mjs';

const devices = [
  { name: 'a phone', viewport: { width: 390, height: 844 }, touch: true },
  { name: 'a narrow phone', viewport: { width: 360, height: 740 }, touch: true },
  { name: 'a small phone', viewport: { width: 320, height: 568 }, touch: true },
  { name: 'a phone held sideways', viewport: { width: 844, height: 390 }, touch: true },
  { name: 'a tablet', viewport: { width: 768, height: 1024 }, touch: true },
  { name: 'a desktop browser', viewport: { width: 1280, height: 800 }, touch: false },
  { name: 'a wide desktop browser', viewport: { width: 1440, height: 900 }, touch: false },
  { name: 'a full HD desktop browser', viewport: { width: 1920, height: 1080 }, touch: false },
  { name: 'the desktop window', viewport: { width: 1400, height: 900 }, touch: false },
  { name: 'the desktop window at its smallest', viewport: { width: 1000, height: 680 }, touch: false },
];

// More swipes than the tallest match on the smallest screen needs.
const swipesAllowed = 12;

const shared = serverAndBrowserPerFile();

/**
 * Where the control shows: its middle, whether the player sees it there (on the screen, neither
 * under another element nor cut away by a box around it), where a swipe can start that scrolls the
 * match's stage, or the page around a control outside it (its left margin, beside every list that
 * scrolls by itself, halfway down what shows of it), how far a swipe goes, and which way: 1 when the
 * control lies below the middle of what shows, -1 above.
 */
function sightOf(control) {
  const box = control.getBoundingClientRect();
  const middle = { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  const scrolled = (control.closest('.mx-stage') ?? document.documentElement).getBoundingClientRect();
  const top = Math.max(scrolled.top, 0);
  const bottom = Math.min(scrolled.bottom, innerHeight);
  return {
    middle,
    shown: control.contains(document.elementFromPoint(middle.x, middle.y)),
    swipeFrom: { x: scrolled.left + 8, y: (top + bottom) / 2 },
    reach: (bottom - top) / 3,
    towards: Math.sign(middle.y - (top + bottom) / 2),
  };
}

/** A fresh device on the game that presses as the player does, whose uncaught page errors fail the test. */
async function openDevice(device) {
  const { viewport, touch } = device;
  const context = await newContext(shared.browser, { viewport, isMobile: touch, hasTouch: touch });
  context.setDefaultTimeout(120_000);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(shared.backend.url);
  const cdp = await context.newCDPSession(page);
  const at = `on ${device.name} at ${viewport.width}×${viewport.height}`;

  /**
   * A finger's swipe or turns of the wheel, through the browser's own input, as the player scrolls;
   * done when what it scrolled has come to rest. A finger rests before it lifts, so nothing flings on.
   */
  async function swipe({ swipeFrom, reach, towards }) {
    if (touch) await touchDrag(page, [swipeFrom, { x: swipeFrom.x, y: swipeFrom.y - towards * reach }]);
    else await cdp.send('Input.synthesizeScrollGesture', { ...swipeFrom, yDistance: -towards * reach, gestureSourceType: 'mouse' });
    await afterPaint(page);
  }

  /** Swipes the control into sight; returns its middle there. */
  async function bringIntoSight(control) {
    await control.waitFor();
    let sight = await control.evaluate(sightOf);
    for (let swipes = 0; !sight.shown; swipes++) {
      const label = `"${(await control.innerText()).trim().slice(0, 40)}"`;
      assert.ok(swipes < swipesAllowed, `${label} is still out of sight after ${swipes} swipes ${at}`);
      await swipe(sight);
      const was = sight.middle.y;
      sight = await control.evaluate(sightOf);
      assert.ok(sight.shown || sight.middle.y !== was, `a swipe over the match leaves ${label} out of sight, at y ${was}, ${at}`);
    }
    return sight.middle;
  }

  /** A tap of the finger, or a click of the mouse, at a point of the screen. */
  const pressAt = ({ x, y }) => (touch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y));

  return {
    page,
    bringIntoSight,
    pressAt,
    /** Swipes the control into sight, then presses it where it shows. */
    press: async (control) => pressAt(await bringIntoSight(control)),
    at,
    async close() {
      await context.close();
      assert.deepEqual(problems, []);
    },
  };
}

/** The names in a column of the substitutions, in the order shown. */
const namesIn = (column) => column.locator('.pn').allTextContents();

/** The names in one order, whatever order they were shown in. */
const sorted = (names) => [...names].sort();

for (const device of devices) {
  test(`on ${device.name}, the live match's controls keep their places as Pause reads Play, and a player picked off and one picked on are swapped by Confirm substitution`, { skip }, async () => {
    await shared.backend.data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
    const { page, press, bringIntoSight, pressAt, at, close } = await openDevice(device);
    await press(page.locator('.topbar').getByRole('button', { name: '▸ Play Next' }));
    const stage = page.locator('.mx-stage.interactive');

    // Pause reads Play once pressed, and the controls beside it stay where the player saw them: a
    // press on 2x just after lands on 2x.
    const controls = stage.locator('.mx-controls');
    const pause = stage.getByRole('button', { name: '❚❚ Pause' });
    const play = stage.getByRole('button', { name: '▶ Play' });
    const twoAt = await bringIntoSight(stage.getByRole('button', { name: '2x' }));
    const placed = await buttonPlaces(controls);
    await press(pause);
    await play.waitFor();
    assert.deepEqual(movedButtons(placed, await buttonPlaces(controls)), [], `the match's controls once paused ${at}`);
    await pressAt(twoAt);
    await page.waitForFunction(() => document.querySelector('.mx-speed [aria-pressed="true"]').textContent !== '1x');
    const chosen = await stage.locator('.mx-speed [aria-pressed="true"]').textContent();
    assert.equal(chosen, '2x', `a press where 2x stood before the pause ${at}`);
    await press(play);
    await pause.waitFor();
    assert.deepEqual(movedButtons(placed, await buttonPlaces(controls)), [], `the match's controls once playing again ${at}`);

    // Opening the substitutions pauses the match's clock.
    await press(stage.locator('.mx-subs-btn'));
    const [pitch, bench] = [0, 1].map((column) => stage.locator('.mx-sub-col').nth(column));
    const off = pitch.locator('.mx-player:enabled').first();
    const on = bench.locator('.mx-player:enabled').first();
    const [offName, onName] = await Promise.all([off, on].map((player) => player.locator('.pn').textContent()));
    const left = Number(await stage.locator('.mx-subs-badge').textContent());
    assert.equal(await stage.locator('.mx-subs-count').textContent(), `${left} subs remaining`);
    await press(off);
    await press(on);

    const confirm = stage.getByRole('button', { name: 'Confirm substitution' });
    assert.ok(await confirm.isEnabled(), `Confirm substitution takes the two players picked ${at}`);
    const lineup = await namesIn(pitch);
    const [made] = await Promise.all([
      page.waitForResponse((response) => response.request().postDataJSON()?.command === 'make_sub'),
      press(confirm),
    ]);
    const reply = await made.json();
    assert.ok(reply.ok, `the game made the substitution: ${reply.error}`);

    await stage.locator('.mx-subs-count', { hasText: `${left - 1} subs remaining` }).waitFor();
    assert.equal(await stage.locator('.mx-subs-badge').textContent(), String(left - 1));
    const expected = lineup.toSpliced(lineup.indexOf(offName), 1, onName);
    assert.deepEqual(sorted(await namesIn(pitch)), sorted(expected), `the line-up after ${offName} made way for ${onName} ${at}`);

    // At 90' the clock stops and the toggle reads Play again while the game plays the match out. The
    // game's steps and its finish are held meanwhile, so that the controls stay to be measured.
    const finish = await holdCommand(page, ['sim_to', 'finish_match']);
    await press(stage.getByRole('button', { name: 'Done' }));
    await press(stage.getByRole('button', { name: '4x' }));
    await press(play);
    await stage.locator('.mx-board .clock', { hasText: "90'" }).waitFor();
    await stage.getByRole('button', { name: '▶ Play', disabled: true }).waitFor();
    assert.deepEqual(movedButtons(placed, await buttonPlaces(controls)), [], `the match's controls at 90' ${at}`);
    await finish.release();
    await stage.locator('.mx-panel', { hasText: 'Player ratings' }).waitFor();
    await close();
  });
}
