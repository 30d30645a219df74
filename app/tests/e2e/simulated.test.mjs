// The built page in a plain browser, where it plays on its in-page simulation.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { foundClub, launchChromium, serveDist } from './harness.mjs';

let site;
let browser;
let context;
let page;
let problems;

before(async () => {
  site = await serveDist();
  browser = await launchChromium();
});

after(async () => {
  await browser.close();
  await site.close();
});

beforeEach(async () => {
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  page = await context.newPage();
  problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('dialog', (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    return dialog.dismiss();
  });
  await page.goto(site.url);
});

afterEach(async () => {
  await context.close();
  assert.deepEqual(problems, []);
});

test('founding a club shows the shell', async () => {
  await foundClub(page, 'Vardle Athletic');
  assert.equal(await page.locator('.brand .name').textContent(), 'Vardle Athletic');
  assert.equal(await page.locator('.nav-btn').count(), 14);
  assert.equal(await page.locator('.nav-btn.active').textContent(), '⚑Dashboard');
  assert.match(await page.locator('.tb-date .sub').textContent(), /^Day 0 · /);
  for (const label of ['+1 Day', '+1 Week', 'To Match', '▸ Play Next', 'Save / Load']) {
    assert.ok(await page.getByRole('button', { name: label, exact: true }).isEnabled(), label);
  }
});

test('a club name holding HTML shows as those characters', async () => {
  const name = '<img src=x onerror=alert(1)>';
  await foundClub(page, name);
  assert.equal(await page.locator('.brand .name').textContent(), name);
  assert.equal(await page.locator('img').count(), 0);
});

test('advancing the calendar plays the next fixture and opens the match centre', async () => {
  await foundClub(page, 'Vardle Athletic');
  await page.getByRole('button', { name: '+1 Day' }).click();
  await page.locator('.toast').waitFor();
  assert.match(await page.locator('.toast').textContent(), /\d+–\d+/);
  assert.match(await page.locator('.tb-date .sub').textContent(), /^Day 7 · /);
  assert.equal(await page.locator('.nav-btn.active').textContent(), '◈Match Center');
});

test('the display currency survives a reload', async () => {
  await foundClub(page, 'Vardle Athletic');
  const balance = page.locator('.tb-chip[title="Club balance"] b');
  assert.match(await balance.textContent(), /^€/);
  await page.locator('.cur-select').selectOption('GBP');
  assert.match(await balance.textContent(), /^£/);
  assert.equal(await page.locator('.nav-btn .ic').nth(6).textContent(), '£');

  await page.reload();
  await foundClub(page, 'Vardle Athletic');
  assert.equal(await page.locator('.cur-select').inputValue(), 'GBP');
  assert.match(await balance.textContent(), /^£/);
});
