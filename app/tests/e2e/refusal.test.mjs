// A refusal is read where the player acted, and the control just pressed stays where it was, so
// that a press again presses the same control: on a phone and a tablet by touch, and in a desktop
// browser by mouse, also as the desktop window's engine lays pages out, the error banner shows in
// sight and clear of the control, which does not move, whether or not the page can scroll. Pressed
// at the foot of the new-club form, which a desktop screen shows whole, on the page's simulation;
// pressed high, halfway and low on the screen, far down the long lists of Scouting and Transfers, on
// the real game server, where one club whose match is under way behind the page refuses each
// signing and bid; Start hosting pressed in the desktop window on a port that another program
// holds; and, after the game server has gone, a day's advance pressed over the Dashboard, Tactics
// and the Squad, whose headings' controls stay clear, Play Next, Save tactics, an Upgrade, a scouts'
// search, a save, the draft's Commit and a contract's Offer, Scout pressed in a player's card, open
// over the Squad, whose Close stays in sight and can be pressed, and a substitution confirmed in the
// live match. Where the game is asked, its answer is held back for a while: a slow game leaves the
// control, and the rows after it, where they stood while the control shows the call pending.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { clubName, serverBackend } from './club-flows.mjs';
import { refusalOfATakenPort, skipWithoutServer as skip, startGameServer, windowBridge } from './game-server.mjs';
import { afterPaint, holdCommand, launchChromium, newContext, serveDist } from './harness.mjs';

// Each device tells whether the new-club form, with no saved game above it, is longer than its
// screen and scrolls.
const devices = [
  { name: 'a phone', viewport: { width: 390, height: 844 }, touch: true, formScrolls: true },
  { name: 'a narrow phone', viewport: { width: 360, height: 740 }, touch: true, formScrolls: true },
  { name: 'a tablet', viewport: { width: 768, height: 1024 }, touch: true, formScrolls: false },
  { name: 'a desktop browser', viewport: { width: 1280, height: 800 }, touch: false, formScrolls: false },
  { name: 'a wide desktop browser', viewport: { width: 1440, height: 900 }, touch: false, formScrolls: false },
  { name: 'a full HD desktop browser', viewport: { width: 1920, height: 1080 }, touch: false, formScrolls: false },
  // The desktop window's engine keeps no scroll anchor: content that comes in above what shows
  // pushes it down, unless the page itself keeps it in place. At the window's own size.
  {
    name: 'a window that keeps no scroll anchor',
    viewport: { width: 1400, height: 900 },
    touch: false,
    formScrolls: false,
    anchorless: true,
  },
];

// Where on the screen the control stands when it is pressed: just below whatever stays at the top,
// where a banner pinned there would fall on it, halfway down, and at the foot of the screen.
const placements = ['top', 'middle', 'bottom'];

// The game's refusal of any signing or bid while a match of the club's is under way.
const refusal = 'Finish the match in progress first.';

let server;
let backend;
let browser;
let site;

before(async () => {
  site = await serveDist();
  browser = await launchChromium();
  if (skip) return;
  server = await startGameServer();
  backend = serverBackend(server.url);
  await backend.data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
  await backend.clearGatewayBehindThePage();
  await backend.data('founder_draft_commit', { picks: [], auto_build: true });
  // The draft's budget pays for the scouts, whose searches fill the shortlist.
  for (let search = 0; search < 5; search++) await backend.data('scout_search', { focus: 'youth' });
  await backend.data('start_match');
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await site?.close();
});

// The sizes the screens' own refusals are pressed at: a phone by finger and a desktop by mouse.
const phoneAndDesktop = devices.filter(({ name }) => name === 'a phone' || name === 'a wide desktop browser');

/**
 * A fresh page of the device at `url`, pressed by finger or by mouse, whose uncaught page errors
 * fail the test when it closes. Its waits allow for a machine busy with other work. `ready` readies
 * the page before it loads.
 */
async function openDevice(device, url, ready = async () => {}) {
  const context = await newContext(browser, { viewport: device.viewport, isMobile: device.touch, hasTouch: device.touch });
  context.setDefaultTimeout(120_000);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await ready(page);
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
 * Scrolls the page to the lowest button of the list's rows that `selector` finds and that can stand
 * at the given place: its top just below the highest point where the content shows under what stays
 * pinned at the top, its middle halfway down the screen, or its foot at the screen's foot. Answers
 * that button's row and whether the screen's heading, where the banner would show unpinned, went
 * out of sight above.
 */
function placeLowest([selector, placement]) {
  const content = document.querySelector('.content');
  // The content column's own scroller on a wide screen, the page on a narrow one.
  const scroller = content.scrollHeight > content.clientHeight ? content : document.scrollingElement;
  const rows = [...content.querySelectorAll('.tbl tbody tr')];
  scroller.scrollTop = scroller.scrollHeight;
  const x = innerWidth / 2;
  let room = 0;
  while (room < innerHeight && !content.contains(document.elementFromPoint(x, room))) room++;
  for (let row = rows.length - 1; row >= 0; row--) {
    const button = rows[row].querySelector(selector);
    if (button === null) continue;
    const box = button.getBoundingClientRect();
    const wanted = { top: room + 4, middle: (room + innerHeight - box.height) / 2, bottom: innerHeight - box.height - 4 };
    const scrollTop = scroller.scrollTop + box.top - wanted[placement];
    if (scrollTop > scroller.scrollHeight - scroller.clientHeight) continue;
    scroller.scrollTop = scrollTop;
    return { row, headingShown: content.querySelector('.page-head').getBoundingClientRect().bottom > room };
  }
  return { row: -1, headingShown: true };
}

/** Where the control stands on the screen, to the pixel. */
function boxOf(control) {
  const { left, top, width, height } = control.getBoundingClientRect();
  return [left, top, width, height].map(Math.round);
}

/** Opens the screen from the navigation, which a touch screen folds behind its menu button. */
async function openScreenOn({ page, press }, device, screen) {
  if (device.touch) await press(page.locator('.nav-toggle'));
  await press(page.locator('.nav-btn', { hasText: screen }));
}

// The banners that show a refusal: the page's and a card's, and the live match's own.
const banners = '.error-banner, .mx-error';

/**
 * Where the banners that show the sentence fall short, unless one of them is in sight: each lies
 * outside the screen, under another element, or over the button; or the button itself went out of
 * sight.
 */
function bannerFaults(button, [sentence, selector]) {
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
  const showing = [...document.querySelectorAll(selector)]
    .filter((banner) => banner.textContent.includes(sentence))
    .map(faultsOf);
  if (showing.length === 0) return [`no banner shows "${sentence}"`];
  const faults = showing.some((found) => found.length === 0) ? [] : showing.flat();
  if (used.top < 0 || used.bottom > innerHeight) faults.push(`the button went out of sight, to ${used.top}`);
  return faults;
}

// The list screens, each with the button of a row that is placed on the screen, and the button
// then pressed for the game to refuse, with the command it sends: a Sign is pressed where it was
// placed, while a Bid opens its row's editor, whose Offer of a fee within the budget is pressed.
const lists = [
  {
    screen: 'Scouting',
    button: 'Sign',
    command: 'sign_player',
    placed: 'button:enabled',
    pressed: async (row) => row.getByRole('button', { name: 'Sign' }),
  },
  {
    screen: 'Transfers',
    button: 'Offer',
    command: 'make_offer',
    placed: 'button[title="Make an offer"]:enabled',
    async pressed(row, press) {
      await press(row.getByRole('button', { name: 'Bid' }));
      await row.getByRole('spinbutton').fill('100000');
      return row.getByRole('button', { name: 'Offer' });
    },
  },
];

/**
 * Where the control stands, and where what follows its row in the page stands, if anything does: the
 * next row of its table, or what comes after the group that holds it.
 */
function layoutAround(control) {
  let row = control.closest('tr') ?? control.parentElement;
  while (row.nextElementSibling === null && row.parentElement !== null) row = row.parentElement;
  const boxes = { control, 'what follows its row': row.nextElementSibling };
  return Object.fromEntries(
    Object.entries(boxes)
      .filter(([, element]) => element !== null)
      .map(([name, element]) => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return [name, { left, top, width, height }];
      }),
  );
}

/** Each side of `stood` that lies a pixel or more from where it stood, in `now`, and by how far. */
function movedSince(stood, now) {
  return Object.entries(stood).flatMap(([name, box]) =>
    Object.entries(box)
      .map(([side, was]) => [side, now[name][side] - was])
      .filter(([, pixels]) => Math.abs(pixels) >= 1)
      .map(([side, pixels]) => `${name}: ${side} by ${pixels} px`),
  );
}

/**
 * Presses the control with the game's answer to `command` held back, and checks that, while the page
 * shows the call pending on a spinner, the control and what follows its row stay where they stood: a
 * second press, made while the game is slow to answer, lands on the control again.
 */
async function pressWhileHeld({ page, press }, control, device, command) {
  // The element itself, however the page names it while the call runs.
  const pressed = await control.elementHandle();
  const stood = await pressed.evaluate(layoutAround);
  const answer = await holdCommand(page, command);
  await press(control);
  await answer.held;
  await afterPaint(page);
  const at = `while ${command} runs at ${JSON.stringify(device.viewport)}`;
  assert.deepEqual(movedSince(stood, await pressed.evaluate(layoutAround)), [], at);
  await page.locator('[aria-busy="true"] > .spinner').first().waitFor();
  await answer.release();
}

/**
 * Presses the control, waits for a banner to show the refusal's sentence, and checks that it shows
 * in sight and clear of the control, and that the control stands to the pixel where it was pressed.
 * With a `command` named, the control keeps its place while that call runs as well.
 */
async function pressForRefusal(opened, control, device, sentence, command = null) {
  const { page, press } = opened;
  await control.scrollIntoViewIfNeeded();
  await afterPaint(page);
  const stood = await control.evaluate(boxOf);
  if (command === null) await press(control);
  else await pressWhileHeld(opened, control, device, command);
  await page.locator(banners, { hasText: sentence }).first().waitFor();
  await afterPaint(page);
  const at = `at ${JSON.stringify(device.viewport)}`;
  assert.deepEqual(await control.evaluate(bannerFaults, [sentence, banners]), [], at);
  assert.deepEqual(await control.evaluate(boxOf), stood, `where the button stands ${at}`);
}

for (const device of devices) {
  test(`on ${device.name}, Start Club pressed with no club name is refused in sight and clear of it, where it stood`, async () => {
    const opened = await openDevice(device, site.url);
    const { page, close } = opened;
    await page.getByLabel('Club name').fill('   ');
    const scrolls = await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight);
    assert.equal(scrolls, device.formScrolls, `whether the form scrolls at ${JSON.stringify(device.viewport)}`);
    await pressForRefusal(opened, page.getByRole('button', { name: 'Start Club' }), device, 'Please give your club a name.');
    assert.equal(await page.locator('.error-banner').textContent(), '⚠ Please give your club a name.');
    await close();
  });

  for (const list of lists) {
    for (const placement of placements) {
      const pressedWhere = `${list.button} pressed low on the ${list.screen} list at the ${placement} of the screen`;
      test(`on ${device.name}, ${pressedWhere} is refused in sight and clear of it, where it stood while the call ran and after`, { skip }, async () => {
        const opened = await openDevice(device, backend.url);
        const { page, press, close } = opened;
        await openScreenOn(opened, device, list.screen);
        const rows = page.locator('.tbl tbody tr');
        await rows.nth(19).waitFor();

        const { row, headingShown } = await page.evaluate(placeLowest, [list.placed, placement]);
        const at = `at ${JSON.stringify(device.viewport)}`;
        assert.ok(row >= 0 && !headingShown, `row ${row} placed with the heading in sight ${at}`);
        await pressForRefusal(opened, await list.pressed(rows.nth(row), press), device, refusal, list.command);
        assert.equal(await page.locator('.error-banner span').textContent(), `⚠ ${refusal}`);
        await close();
      });
    }
  }
}

for (const device of phoneAndDesktop) {
  test(`on ${device.name}, Start hosting pressed in the desktop window on a port another program holds is refused in sight and clear of it, where it stood`, { skip }, async () => {
    const refused = await refusalOfATakenPort();
    const opened = await openDevice(device, backend.url, async (page) => {
      // Each press starts the game's server anew on a port that another program listens on.
      await page.exposeFunction('answerStartHost', async () => ({ ok: false, error: await refusalOfATakenPort() }));
      await page.addInitScript(windowBridge);
    });
    await opened.page.locator('.app-shell').waitFor();
    await openScreenOn(opened, device, 'Play Together');
    await pressForRefusal(opened, opened.page.getByRole('button', { name: 'Start hosting' }), device, refused);
    await opened.close();
  });
}

/** The reason the page's own calls now fail: the game server that served it has gone. */
async function gameGone(page) {
  const gone = await page.evaluate(() => fetch('/rpc', { method: 'POST' }).then(() => null, (error) => error.message));
  assert.ok(gone, 'the page can no longer reach the game');
  return gone;
}

// The top bar's day's advance, pressed over any screen, refused with the page's own sentence. Its
// call shows pending on Play Next, beside it.
const daysAdvance = {
  control: "a day's advance",
  pressed: async (page) => page.getByRole('button', { name: '+1 Day' }),
  command: 'advance_day',
  refusal: () => 'Failed to advance.',
};

const noSteps = async () => {};

/** Brings the game behind the page to its senior squad, drafted by the staff, in three teams. */
async function seniorSquad(game) {
  await game.clearGatewayBehindThePage();
  await game.data('founder_draft_commit', { picks: [], auto_build: true });
}

// Screens whose control a game that has gone refuses: the steps that bring the game there behind
// the page, the control readied and pressed, the command it sends, the refusal shown for the reason
// the call failed, and how many controls the screen's heading holds, which the banner leaves clear
// too.
const screensRefusing = [
  { screen: 'Dashboard', before: noSteps, ...daysAdvance, headingControls: 0 },
  { screen: 'Tactics', before: noSteps, ...daysAdvance, headingControls: 1 },
  { screen: 'Squad', before: seniorSquad, ...daysAdvance, headingControls: 3 },
  {
    screen: 'Contracts',
    control: "a renewal's Offer",
    async before(game) {
      await seniorSquad(game);
      await game.reachRenewalWindowBehindThePage();
    },
    async pressed(page, press) {
      await press(page.locator('.tbl tbody button:enabled', { hasText: 'Renew' }).first());
      return page.getByRole('button', { name: 'Offer' });
    },
    command: 'offer_renewal',
    refusal: (gone) => gone,
    headingControls: 0,
  },
  {
    screen: 'Dashboard',
    control: 'Play Next',
    before: noSteps,
    pressed: async (page) => page.getByRole('button', { name: /Play Next/ }),
    // The live match that cannot start is played through the calendar, which cannot answer either.
    command: 'start_match',
    refusal: () => 'Failed to advance.',
    headingControls: 0,
  },
  {
    screen: 'Tactics',
    control: 'Save tactics',
    before: noSteps,
    pressed: async (page) => page.getByRole('button', { name: 'Save tactics' }),
    command: 'set_tactics',
    refusal: (gone) => gone,
    headingControls: 1,
  },
  {
    screen: 'Stadium & Facilities',
    control: "a facility's Upgrade",
    before: noSteps,
    async pressed(page) {
      const cards = page.locator('.card.facility');
      const upgradable = cards.filter({ has: page.locator('button:enabled', { hasText: 'Upgrade' }) });
      const name = await upgradable.first().locator('b').first().textContent();
      // Pinned by the facility's name: once pressed, no Upgrade is enabled until the game answers.
      return cards.filter({ has: page.locator('b', { hasText: name }) }).getByRole('button', { name: /Upgrade/ });
    },
    command: 'upgrade_facility',
    refusal: (gone) => gone,
    headingControls: 0,
  },
  {
    screen: 'Scouting',
    control: "the youth scouts' search",
    before: noSteps,
    pressed: async (page) => page.getByRole('button', { name: /^◎ Scout Youth/ }),
    command: 'scout_search',
    refusal: (gone) => gone,
    headingControls: 0,
  },
  {
    screen: 'Saves',
    control: 'Save to a slot',
    before: noSteps,
    async pressed(page) {
      // The listing answers first: its own refusal would read as the save's does.
      await page.locator('.content .spinner').waitFor({ state: 'detached' });
      return page.getByRole('button', { name: /^💾 Save to/ });
    },
    command: 'save_game',
    refusal: (gone) => gone,
    headingControls: 0,
  },
  {
    screen: 'Founder Draft',
    control: 'Commit',
    before: (game) => game.clearGatewayBehindThePage(),
    async pressed(page, press) {
      await press(page.locator('.tbl tbody tr').first());
      return page.getByRole('button', { name: /^★ Commit/ });
    },
    command: 'founder_draft_commit',
    refusal: (gone) => gone,
    headingControls: 0,
  },
];

// The screens' controls are pressed at a desktop browser's usual size as well, where a row has less
// room for its controls than on the wide one.
const phoneAndBothDesktops = devices.filter(({ name }) =>
  ['a phone', 'a desktop browser', 'a wide desktop browser'].includes(name),
);

for (const device of phoneAndBothDesktops) {
  for (const refusing of screensRefusing) {
    test(`on ${device.name}, ${refusing.control} pressed on ${refusing.screen} once the game has gone is refused in sight and clear of it and of the heading's controls, where it stood while the call ran and after`, { skip }, async () => {
      const host = await startGameServer();
      try {
        const game = serverBackend(host.url);
        await game.data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
        await refusing.before(game);
        const opened = await openDevice(device, host.url);
        await opened.page.locator('.app-shell').waitFor();
        await openScreenOn(opened, device, refusing.screen);
        const control = await refusing.pressed(opened.page, opened.press);
        await control.waitFor();
        await host.stop();
        await pressForRefusal(opened, control, device, refusing.refusal(await gameGone(opened.page)), refusing.command);
        const heading = await opened.page.locator('.page-head').first().locator('button').all();
        assert.equal(heading.length, refusing.headingControls, "the controls in the screen's heading");
        for (const next of heading) {
          const at = `${await next.textContent()} at ${JSON.stringify(device.viewport)}`;
          assert.equal(await next.evaluate(coveringMiddle), null, `what covers the heading's ${at}`);
        }
        await opened.close();
      } finally {
        await host.stop();
      }
    });
  }
}

/**
 * What of the dialog's content, other than its head, shows above where its banner pins: a part
 * scrolled up under the banner, not covered.
 */
function shownAbovePin(dialog) {
  const dock = dialog.querySelector('.error-dock');
  const head = dialog.querySelector('.modal-head');
  const { top, left, right } = dock.getBoundingClientRect();
  const shown = new Set();
  for (let y = Math.ceil(dialog.getBoundingClientRect().top); y < top; y++) {
    const hit = document.elementFromPoint((left + right) / 2, y);
    if (hit !== dialog && !dock.contains(hit) && !head.contains(hit)) shown.add(`${hit.tagName.toLowerCase()}.${hit.className}`);
  }
  return [...shown];
}

/** What stands over the middle of the control, where the player would press it, unless it is the control itself. */
function coveringMiddle(control) {
  const { left, top, right, bottom } = control.getBoundingClientRect();
  const hit = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);
  return control.contains(hit) ? null : `${hit?.tagName.toLowerCase()}.${hit?.className}`;
}

// Where the card is scrolled when its Scout is pressed: at its top, as it opens, or as far down as
// brings the Scout nearest where a banner pinned at the card's top falls.
const cardScrolls = ['at its top', 'scrolled to the Scout'];

for (const device of devices) {
  for (const cardScroll of cardScrolls) {
    test(`on ${device.name}, Scout pressed in a player's card ${cardScroll} once the game has gone is refused in sight and clear of it and of the card's Close, where it stood while the call ran and after`, { skip }, async () => {
      const host = await startGameServer();
      try {
        await serverBackend(host.url).data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
        const opened = await openDevice(device, host.url);
        const { page, press, close } = opened;
        await openScreenOn(opened, device, 'Squad');
        await press(page.locator('.tbl tbody tr').first());
        const card = page.getByRole('dialog');
        const scout = card.getByRole('button', { name: /Scout this player/ });
        if (cardScroll === 'scrolled to the Scout') {
          await scout.evaluate((button) => {
            const scroller = button.closest('[role=dialog]');
            scroller.scrollTop += button.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
          });
        }
        await host.stop();
        const gone = await gameGone(page);
        await pressForRefusal(opened, scout, device, gone, 'scout_player');
        for (const shown of await page.locator('.error-banner span').allTextContents()) assert.equal(shown, `⚠ ${gone}`);
        const at = `at ${JSON.stringify(device.viewport)}`;
        assert.deepEqual(await card.evaluate(shownAbovePin), [], at);

        // The card closes with the banner still up, once scrolled back to where its Close shows.
        await card.evaluate((scroller) => scroller.scrollTo(0, 0));
        await afterPaint(page);
        const closeButton = card.getByRole('button', { name: '✕ Close' });
        assert.equal(await closeButton.evaluate(coveringMiddle), null, `what covers the card's Close ${at}`);
        await press(closeButton);
        await card.waitFor({ state: 'detached' });
        await close();
      } finally {
        await host.stop();
      }
    });
  }
}

// The live match's substitutions on every device: where the match's stage is taller than the
// screen, it scrolls, and the banner pins at the top of what it shows.
for (const device of devices) {
  test(`on ${device.name}, a substitution confirmed in the live match once the game has gone is refused in sight and clear of it, where it stood while the call ran and after`, { skip }, async () => {
    const host = await startGameServer();
    try {
      await serverBackend(host.url).data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
      const opened = await openDevice(device, host.url);
      const { page, press, close } = opened;
      await press(page.getByRole('button', { name: /Play Next/ }));
      const stage = page.getByRole('dialog');
      // Opening the substitutions pauses the match's clock, which asks nothing more of the game.
      await press(stage.getByRole('button', { name: /Substitutions/ }));
      for (const column of [0, 1]) await press(stage.locator('.mx-sub-col').nth(column).locator('.mx-player:enabled').first());
      await host.stop();
      const confirm = stage.getByRole('button', { name: 'Confirm substitution' });
      await pressForRefusal(opened, confirm, device, await gameGone(page), 'make_sub');
      await close();
    } finally {
      await host.stop();
    }
  });
}
