// The club screens' flows, written once for any backend: the page's own simulation or a real game
// server. A backend describes what only it can do: how a club reaches a senior squad, how a page
// is opened again, and whether the test may talk to it behind the page's back.
import assert from 'node:assert/strict';
import { countriesListed, foundClub, holdCommand, namesOnce, rowNamed, shownToasts, waitForToast } from './harness.mjs';
import { settle } from './season.mjs';

export const clubName = 'Vardle Athletic';

// The simulation draws its world seed from Math.random when a game is founded; with this seed its
// U16s clear the gateway (medium difficulty, the first country, the form's default colours).
const gatewayWinningSeed = 17;

function pinNextWorldSeed(seed) {
  const real = Math.random;
  Math.random = () => {
    Math.random = real;
    return (seed + 0.5) / 1e9;
  };
}

/** The page on its in-page simulation, served as plain files from `url`. */
export function simulatedBackend(url) {
  return {
    url,
    rpc: null,
    booksUpgrades: false,
    async foundClub(page, name) {
      await page.evaluate(pinNextWorldSeed, gatewayWinningSeed);
      await foundClub(page, name);
    },
    async clearGateway(page) {
      for (let round = 0; round < 12; round++) {
        const day = await page.locator('.tb-date .sub').textContent();
        await page.getByRole('button', { name: '+1 Day' }).click();
        await page.waitForFunction((before) => document.querySelector('.tb-date .sub')?.textContent !== before, day);
        // Each round plays a match, whose report the Match Center opens over the page.
        const report = page.locator('.mx-overlay');
        await report.getByRole('button', { name: '✕ Close' }).click();
        await report.waitFor({ state: 'detached' });
      }
    },
    // Its contracts are always in their final year.
    reachRenewalWindow: async () => {},
    // The simulation lives in the page, so the game is read again by leaving the screen.
    async reopen(page, navLabel) {
      await openScreen(page, 'Dashboard');
      await openScreen(page, navLabel);
    },
  };
}

/** A real game server at `url` that answers commands on /rpc. */
export function serverBackend(url) {
  async function rpc(command, args = {}) {
    const response = await fetch(new URL('rpc', url), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ command, args }),
    });
    return response.json();
  }
  async function data(command, args) {
    const reply = await rpc(command, args);
    assert.ok(reply.ok, `${command}: ${reply.error}`);
    return reply.data;
  }
  // Match days are played straight through the calendar: the live match is another screen's flow.
  async function playUntil(done, limit) {
    for (let step = 0; step < limit; step++) {
      const { state } = await data('advance_day', { mode: 'play' });
      if (done(state)) return state;
    }
    assert.fail(`not reached after ${limit} calendar steps`);
  }
  async function clearGatewayBehindThePage() {
    // The world seed is the backend's own draw, so a club that misses the target starts over.
    for (let attempt = 0; attempt < 10; attempt++) {
      const state = await playUntil((s) => s.founder_draft_available || s.phase === 'failed', 80);
      if (state.founder_draft_available) return;
      await data('new_game', { opts: { club_name: clubName, country: '', difficulty: 'medium' } });
    }
    assert.fail('no club cleared the gateway');
  }
  // Drafted contracts run two seasons; a season on, they are in the renewal window.
  async function reachRenewalWindowBehindThePage() {
    const renewable = async () => (await data('contracts')).rows.some((row) => row.renewable);
    for (let step = 0; step < 200 && !(await renewable()); step++) await data('advance_day', { mode: 'play' });
    assert.ok(await renewable(), 'a contract reached its renewal window');
  }
  return {
    url,
    rpc,
    data,
    booksUpgrades: true,
    foundClub,
    async clearGateway(page) {
      await clearGatewayBehindThePage();
      await page.reload();
      await page.locator('.app-shell').waitFor();
    },
    clearGatewayBehindThePage,
    reachRenewalWindowBehindThePage,
    async reachRenewalWindow(page) {
      await reachRenewalWindowBehindThePage();
      await page.reload();
      await page.locator('.app-shell').waitFor();
    },
    async reopen(page, navLabel) {
      await page.reload();
      await page.locator('.app-shell').waitFor();
      await openScreen(page, navLabel);
    },
  };
}

export async function openScreen(page, label) {
  await page.locator('.nav-btn', { hasText: label }).click();
}

/** Founds a club, plays the gateway through and lets the staff draft the senior squad. */
async function reachSeniorSquad(page, backend) {
  await backend.foundClub(page, clubName);
  await backend.clearGateway(page);
  await openScreen(page, 'Founder Draft');
  await page.getByRole('button', { name: '⚙ Auto-build squad' }).click();
  await waitForToast(page, 'Senior squad assembled — welcome to the primary division!');
}

export const clubFlows = {
  async 'the new-game form founds the club it describes'(page) {
    const country = page.getByLabel('Country');
    await countriesListed(page);
    const secondCountry = await country.locator('option').nth(1).getAttribute('value');
    await country.selectOption(secondCountry);
    await page.getByLabel('City (optional)').fill('  Port Ellen ');
    await page.getByRole('button', { name: /^Easy/ }).click();
    await page.getByLabel('Club name').fill('   ');
    await page.getByRole('button', { name: 'Start Club' }).click();
    assert.equal(await page.locator('.error-banner').textContent(), '⚠ Please give your club a name.');

    await page.getByLabel('Club name').fill('  Harbour Rovers ');
    assert.equal(await page.locator('.ng-head .badge-chip').textContent(), 'HR');
    await page.getByRole('button', { name: 'Start Club' }).click();
    await page.locator('.app-shell').waitFor();
    assert.equal(await page.locator('.page-head h1').textContent(), 'Harbour Rovers');
    assert.match(await page.locator('.page-head .sub').textContent(), / · Port Ellen · Reputation \d+$/);
  },

  async 'the gateway leads to the draft and the draft into the primary division'(page, backend) {
    await backend.foundClub(page, clubName);
    await backend.clearGateway(page);
    assert.ok(await page.locator('.nav-btn.alert', { hasText: 'Founder Draft' }).isVisible());
    await openScreen(page, 'Founder Draft');

    const rows = page.locator('.tbl tbody tr');
    await rows.first().waitFor();
    for (const i of [0, 1, 2, 1]) await rows.nth(i).click();
    assert.equal(await page.locator('.stat', { hasText: 'Selected' }).locator('.v').textContent(), '2');
    assert.deepEqual(await rows.locator('input').evaluateAll((boxes) => boxes.slice(0, 3).map((b) => b.checked)), [
      true,
      false,
      true,
    ]);
    await page.getByRole('button', { name: 'Commit 2 picks → Enter division' }).waitFor();

    await page.getByRole('button', { name: '⚙ Auto-build squad' }).click();
    await waitForToast(page, 'Senior squad assembled — welcome to the primary division!');
    await page.locator('.page-head h1', { hasText: clubName }).waitFor();
    await openScreen(page, 'Competition');
    assert.match(await page.locator('.page-head h1').textContent(), /Primary Division$/);
    await page.locator('.card-title', { hasText: 'League table' }).waitFor();
    assert.equal(await page.locator('.tbl tr.is-player').count(), 1);
  },

  async 'the draft offers its actions only where they stay, so a press on one is not lost'(page, backend) {
    await backend.foundClub(page, clubName);
    await backend.clearGateway(page);
    const actions = await followPlace(page, '.draft-actions');
    await openScreen(page, 'Founder Draft');
    await page.locator('.tbl tbody tr').first().waitFor();
    assert.equal(await actions.first(), await actions.now());
  },

  async 'tactics set on the pitch by dragging are saved and come back'(page, backend) {
    await backend.foundClub(page, clubName);
    await openScreen(page, 'Tactics');
    await page.getByLabel('Formation').selectOption('4-4-2');
    for (let filled = 0; filled < 11; filled++) await page.locator('.tac-card:not(.injured)').first().click();
    assert.equal(await page.locator('.card-title', { hasText: 'Starting XI' }).locator('.tag').textContent(), '11/11');

    const before = await dots(page);
    // A striker to open space: no other place within reach, so he stays where he is let go.
    await dragTo(page, page.locator('.tac-dot').nth(9), { x: 30, y: 36 });
    // A wide midfielder dropped next to the central one: the two swap places.
    await dragTo(page, page.locator('.tac-dot').nth(5), { x: 42, y: 52 });
    const moved = await dots(page);
    assert.deepEqual(moved[9], { ...before[9], x: 30, y: 36 });
    assert.deepEqual([moved[5].title, moved[6].title], [before[6].title, before[5].title]);
    assert.deepEqual([moved[5].x, moved[5].y], [before[5].x, before[5].y]);

    await page.getByRole('button', { name: 'Save tactics' }).click();
    await waitForToast(page, 'XI and shape saved.');
    await backend.reopen(page, 'Tactics');
    assert.equal(await page.getByLabel('Formation').inputValue(), '4-4-2');
    assert.deepEqual(await dots(page), moved);
  },

  async 'a contract is renewed'(page, backend) {
    await reachSeniorSquad(page, backend);
    await backend.reachRenewalWindow(page);
    await openScreen(page, 'Contracts');
    const rows = page.locator('.tbl tbody tr');
    const renewable = rows.filter({ has: page.locator('button:enabled', { hasText: 'Renew' }) });
    await renewable.first().waitFor();
    const once = await namesOnce(rows);
    const name = (await renewable.locator('td.lead').allTextContents()).find((candidate) => once.includes(candidate));
    assert.ok(name, 'a renewable contract whose name no other row holds');
    const row = rowNamed(rows, name);
    await row.getByRole('button', { name: 'Renew' }).click();
    const wage = page.getByLabel(`Wage offered to ${name}`);
    await wage.fill('60000.4');
    assert.equal(await wage.inputValue(), '60000');
    await page.getByLabel(`Contract years for ${name}`).selectOption('2');
    // The player may still say no; a refusal leaves the offer open for another try. A refusal
    // repeated while the last still shows would show nothing new, so each try waits for it to go.
    let answer;
    for (let attempt = 0; attempt < 8; attempt++) {
      const since = (await shownToasts(page)).length;
      await row.getByRole('button', { name: 'Offer' }).click();
      answer = await waitForToast(page, /accepted|rejected/, since);
      if (/accepted/.test(answer)) break;
      assert.ok(await wage.isVisible(), 'a refused offer stays open');
      await page.locator('.toast').waitFor({ state: 'detached' });
    }
    assert.match(answer, /accepted/);
    await row.getByRole('button', { name: 'Renew' }).waitFor();
  },

  async 'training focus and delegation are changed'(page, backend) {
    await backend.foundClub(page, clubName);
    await openScreen(page, 'Training');
    const toggle = page.locator('button.switch');
    if ((await toggle.getAttribute('aria-pressed')) === 'true') {
      await toggle.click();
      await waitForToast(page, 'You now run training.');
    }
    assert.equal(await toggle.textContent(), 'Manual');
    await page.getByRole('button', { name: /^Technical/ }).click();
    await waitForToast(page, 'Training focus set to technical.');
    assert.equal(await page.locator('.seg-item.on .h').textContent(), 'Technical');

    await toggle.click();
    await waitForToast(page, 'Training delegated to staff.');
    assert.equal(await toggle.textContent(), 'Delegated');
    assert.equal(await page.locator('.card-title', { hasText: 'Weekly focus' }).locator('.tag').textContent(), 'Managed by staff');
    assert.ok(await page.getByRole('button', { name: /^Balanced/ }).isDisabled());
  },

  async 'a facility upgrade is paid from the balance and booked in the ledger'(page, backend) {
    await backend.foundClub(page, clubName);
    const before = backend.rpc && (await backend.data('get_state')).finance;
    await openScreen(page, 'Stadium & Facilities');
    const upgradable = page.locator('.card.facility').filter({ has: page.locator('button:enabled', { hasText: 'Upgrade' }) });
    const name = await upgradable.first().locator('b').first().textContent();
    // Pinned by name: the card may not be upgradable any more after the click.
    const card = page.locator('.card.facility').filter({ has: page.locator('b', { hasText: name }) });
    const level = await card.locator('.pill').textContent();
    const costText = await card.locator('.facility-foot > span').textContent();
    const balanceText = await balance(page);
    await card.getByRole('button', { name: 'Upgrade' }).click();
    await waitForToast(page, 'Upgrade complete.');
    assert.notEqual(await card.locator('.pill').textContent(), level);

    const cost = parseMoney(costText.replace('Next level: ', ''));
    assert.ok(Math.abs(parseMoney(balanceText) - cost - parseMoney(await balance(page))) <= 1000);
    if (!backend.booksUpgrades) return;

    const after = (await backend.data('get_state')).finance;
    const exactCost = before.balance - after.balance;
    assert.deepEqual(after.ledger[0], { day: after.ledger[0].day, amount: -exactCost, reason: `${name} upgrade` });
    await openScreen(page, 'Finance');
    const newest = page.locator('.tbl tbody tr').last();
    assert.equal(await newest.locator('td').nth(1).textContent(), `${name} upgrade`);
    assert.equal(await newest.locator('td').nth(2).textContent(), `-${costText.replace('Next level: ', '')}`);
    assert.equal(
      await page.locator('.card-title', { hasText: 'Ledger' }).locator('.tag').textContent(),
      `${after.ledger.length} entries`,
    );
  },

  async 'a scouting sweep is paid from the balance the top bar shows'(page, backend) {
    await backend.foundClub(page, clubName);
    const before = await balance(page);
    await openScreen(page, 'Scouting');
    await page.getByRole('button', { name: /^◎ Scout Youth/ }).click();
    await waitForToast(page, 'Scouts report back with new names.');
    const swept = page.locator('.card', { hasText: 'Send the scouts' }).locator('.push-right div').last();
    await page.waitForFunction(
      (old) => document.querySelector('.tb-chip[title="Club balance"] b')?.textContent !== old,
      before,
    );
    assert.equal(await balance(page), await swept.textContent());
    assert.ok(Math.abs(parseMoney(before) - 20000 - parseMoney(await balance(page))) <= 1000);
  },
};

/** Flows that need to change the game behind the page's back, so only a real server runs them. */
export const serverOnlyFlows = {
  async 'an upgrade the game refuses shows its sentence in the banner'(page, backend) {
    await backend.foundClub(page, clubName);
    await openScreen(page, 'Stadium & Facilities');
    const card = page.locator('.card.facility').filter({ has: page.locator('button:enabled', { hasText: 'Upgrade' }) }).first();
    const name = await card.locator('b').first().textContent();
    // Keep this page's view as it is while the funds are spent elsewhere.
    await page.route('**/rpc', (route) =>
      JSON.parse(route.request().postData() ?? '{}').command === 'get_state' ? route.abort() : route.continue(),
    );
    const { facilities } = await backend.data('get_state');
    const target = facilities.find((facility) => facility.name === name);
    let refusal;
    // Six facilities of five levels each: the money or the levels run out within six rounds.
    for (let round = 0; round < 6 && refusal === undefined; round++) {
      for (const facility of facilities) await backend.rpc('upgrade_facility', { kind: facility.kind });
      const reply = await backend.rpc('upgrade_facility', { kind: target.kind });
      if (!reply.ok) refusal = reply.error;
    }
    assert.ok(refusal, 'the game refused an upgrade');
    await card.getByRole('button', { name: 'Upgrade' }).click();
    await page.locator('.error-banner').waitFor();
    assert.equal(await page.locator('.error-banner span').textContent(), `⚠ ${refusal}`);
  },

  async 'a sweep answered before the first look at the shortlist keeps the names it found'(page, backend) {
    await backend.foundClub(page, clubName);
    await countScoutingViewsRead(page);
    const firstLook = await holdCommand(page, 'scouting', { asked: true });
    await openScreen(page, 'Scouting');
    await firstLook.held;
    await page.getByRole('button', { name: /^◎ Scout Youth/ }).click();
    await waitForToast(page, 'Scouts report back with new names.');
    await settle(page);
    const names = page.locator('.tbl tbody td.lead');
    const swept = await names.allTextContents();
    assert.notDeepEqual(swept, []);

    // The sweep's view was the first read, the held look's is the second.
    await firstLook.release();
    await page.waitForFunction(() => window.scoutingViewsRead === 2);
    await settle(page);
    assert.deepEqual(await names.allTextContents(), swept);
  },

  async 'kick-off moves the top bar to the match day'(page, backend) {
    await backend.foundClub(page, clubName);
    // The match's steps are held, so it cannot reach full time, whose end shows the day as well.
    const steps = await holdCommand(page, 'sim_to');
    await page.getByRole('button', { name: '▸ Play Next' }).click();
    await page.locator('.mx-stage.interactive').waitFor();
    const { day } = await backend.data('get_state');
    assert.ok(day > 0, `the first match is played on day ${day}`);
    await page.waitForFunction(
      (prefix) => document.querySelector('.tb-date .sub')?.textContent.startsWith(prefix),
      `Day ${day} · `,
    );
    await steps.release();
  },
};

/**
 * Follows where the element of `selector` stands below the screen's heading: `first()` gives where it
 * stood when it appeared, before any paint, which is where a press on it can begin; `now()` where it
 * stands now.
 */
async function followPlace(page, selector) {
  await page.evaluate((wanted) => {
    window.placeBelowHeading = () => {
      const element = document.querySelector(wanted);
      const heading = document.querySelector('.page-head');
      return element && element.getBoundingClientRect().top - heading.getBoundingClientRect().top;
    };
    new MutationObserver((_, observer) => {
      window.firstPlaceBelowHeading = window.placeBelowHeading();
      if (window.firstPlaceBelowHeading !== null) observer.disconnect();
    }).observe(document, { childList: true, subtree: true });
  }, selector);
  return {
    first: () => page.evaluate(() => window.firstPlaceBelowHeading),
    now: () => page.evaluate(() => window.placeBelowHeading()),
  };
}

/**
 * Counts in `window.scoutingViewsRead` the scouting views the page reads from the game's replies,
 * which the page acts on before its next task.
 */
function countScoutingViewsRead(page) {
  return page.evaluate(() => {
    window.scoutingViewsRead = 0;
    const readJson = Response.prototype.json;
    Response.prototype.json = async function () {
      const reply = await readJson.call(this);
      if (reply?.data?.prospects !== undefined) window.scoutingViewsRead += 1;
      return reply;
    };
  });
}

async function balance(page) {
  return page.locator('.tb-chip[title="Club balance"] b').textContent();
}

/** Euros from a money text in euros: "€250k", "€1.2k", "-€5.0k", "€999". */
function parseMoney(text) {
  const match = /^(-?)€([\d.,]+)(k?)$/.exec(text.trim());
  assert.ok(match, `money text ${text}`);
  const value = Number(match[2].replaceAll(',', '')) * (match[3] ? 1000 : 1);
  return match[1] ? -value : value;
}

async function dots(page) {
  return page.locator('.tac-dot').evaluateAll((elements) =>
    elements.map((dot) => ({
      title: dot.title,
      x: Math.round(parseFloat(dot.style.left)),
      y: Math.round(parseFloat(dot.style.top)),
    })),
  );
}

/** Presses on an element and lets go over a point of the pitch given in per cent. */
async function dragTo(page, element, point) {
  const from = await element.boundingBox();
  const pitch = await page.locator('.tac-pitch').boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(pitch.x + (pitch.width * point.x) / 100, pitch.y + (pitch.height * point.y) / 100, { steps: 8 });
  await page.mouse.up();
}
