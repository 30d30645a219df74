// Esc closes every dimmed overlay, as a click outside its panel does, on the real game server, and
// the innermost thing open first. Each overlay is opened on a club of its own; `afterwards` checks
// what closing left behind.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { clubName, openScreen } from './club-flows.mjs';
import { skipWithoutServer as skip } from './game-server.mjs';
import { foundClub } from './harness.mjs';
import { serverPagePerTest } from './page-hooks.mjs';

const overlays = {
  'the player overlay': {
    async open(page) {
      await openScreen(page, 'Squad');
      await page.locator('.tbl tbody tr').first().click();
      return page.locator('.overlay');
    },
  },

  'the live match': {
    async open(page) {
      await page.getByRole('button', { name: '▸ Play Next' }).click();
      await page.locator('.mx-stage.interactive').waitFor();
      return page.locator('.mx-overlay');
    },
    // As with its Close button, the game keeps the match running for "Play Next" to bring back:
    // finishing it would have ended the game's match in progress, and nothing starts another.
    async afterwards(page, backend) {
      const reply = await backend.rpc('sim_to', { minute: 0 });
      assert.ok(reply.ok, `the match is still in progress: ${reply.error}`);
    },
  },

  'the substitutions panel, before the live match': {
    async open(page) {
      await overlays['the live match'].open(page);
      await page.locator('.mx-subs-btn').click();
      return page.locator('.mx-subs');
    },
    // As its Done does, leaving the match on screen; the next Esc closes the match.
    async afterwards(page, backend) {
      const match = page.locator('.mx-overlay');
      assert.ok(await match.isVisible(), 'the live match stays open');
      await page.keyboard.press('Escape');
      await match.waitFor({ state: 'detached' });
      await overlays['the live match'].afterwards(page, backend);
    },
  },

  'the replay': {
    async open(page, backend) {
      await backend.data('start_match');
      await backend.data('finish_match');
      await page.reload();
      await openScreen(page, 'Match Center');
      await page.locator('.mx-fixture.played').first().click();
      await page.locator('.mx-stage').getByRole('button', { name: '↻ Replay' }).waitFor();
      return page.locator('.mx-overlay');
    },
  },
};

const tab = serverPagePerTest(({ page }) => foundClub(page, clubName));

for (const [name, overlay] of Object.entries(overlays)) {
  test(`Esc closes ${name}`, { skip }, async () => {
    const { page, backend } = tab;
    const shown = await overlay.open(page, backend);
    await shown.waitFor();
    await page.keyboard.press('Escape');
    await shown.waitFor({ state: 'detached' });
    await overlay.afterwards?.(page, backend);
  });
}
