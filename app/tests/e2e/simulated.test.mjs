// The built page in a plain browser, where it plays on its in-page simulation.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { foundClub, serveDist, waitForToast } from './harness.mjs';
import { pagePerTest } from './page-hooks.mjs';

let site;
const tab = pagePerTest({
  open: async ({ page, problems }) => {
    page.on('dialog', (dialog) => {
      problems.push(`dialog: ${dialog.message()}`);
      return dialog.dismiss();
    });
    await page.goto(site.url);
  },
});
before(async () => {
  site = await serveDist();
});
after(() => site.close());

test('founding a club shows the shell', async () => {
  await foundClub(tab.page, 'Vardle Athletic');
  assert.equal(await tab.page.locator('.brand .name').textContent(), 'Vardle Athletic');
  assert.equal(await tab.page.locator('.nav-btn').count(), 14);
  assert.equal(await tab.page.locator('.nav-btn.active').textContent(), '⚑Dashboard');
  assert.match(await tab.page.locator('.tb-date .sub').textContent(), /^Day 0 · /);
  for (const label of ['+1 Day', '+1 Week', 'To Match', '▸ Play Next', 'Save / Load']) {
    assert.ok(await tab.page.getByRole('button', { name: label, exact: true }).isEnabled(), label);
  }
});

test('a club name holding HTML shows as those characters', async () => {
  const name = '<img src=x onerror=alert(1)>';
  await foundClub(tab.page, name);
  assert.equal(await tab.page.locator('.brand .name').textContent(), name);
  assert.equal(await tab.page.locator('img').count(), 0);
});

test('advancing the calendar plays the next fixture and opens the match centre', async () => {
  await foundClub(tab.page, 'Vardle Athletic');
  await tab.page.getByRole('button', { name: '+1 Day' }).click();
  await waitForToast(tab.page, /\d+–\d+/);
  assert.match(await tab.page.locator('.tb-date .sub').textContent(), /^Day 7 · /);
  assert.equal(await tab.page.locator('.nav-btn.active').textContent(), '◈Match Center');
});

test('the display currency survives a reload', async () => {
  await foundClub(tab.page, 'Vardle Athletic');
  const balance = tab.page.locator('.tb-chip[title="Club balance"] b');
  assert.match(await balance.textContent(), /^€/);
  await tab.page.locator('.cur-select').selectOption('GBP');
  assert.match(await balance.textContent(), /^£/);
  assert.equal(await tab.page.locator('.nav-btn .ic').nth(6).textContent(), '£');

  await tab.page.reload();
  await foundClub(tab.page, 'Vardle Athletic');
  assert.equal(await tab.page.locator('.cur-select').inputValue(), 'GBP');
  assert.match(await balance.textContent(), /^£/);
});
