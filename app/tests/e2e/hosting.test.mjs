// Play Together and Saves on the built pages in a plain browser, against the simulation's
// pretend hosting and in-memory slots.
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
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.url });
  page = await context.newPage();
  problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(site.url);
  await foundClub(page, 'Vardle Athletic');
});

afterEach(async () => {
  await context.close();
  assert.deepEqual(problems, []);
});

test('hosting starts and stops, and an address copies to the clipboard', async () => {
  await page.locator('.nav-btn', { hasText: 'Play Together' }).click();
  const status = page.locator('.pt-status-title');
  assert.equal(await status.textContent(), 'Not hosting');

  await page.getByRole('button', { name: 'Start hosting' }).click();
  await page.getByText('Hosting is live').waitFor();
  assert.equal(await page.locator('.toast').textContent(), 'Hosting started — your game is live on the network.');
  assert.match(await page.locator('.pt-steps').textContent(), /go to the address below — 192\.168\.1\.42:8777\./);
  const urls = await page.locator('.pt-url code').allTextContents();
  assert.deepEqual(urls, ['http://192.168.1.42:8777', 'http://localhost:8777']);

  await page.locator('.pt-url').nth(1).getByRole('button', { name: 'Copy' }).click();
  await page.getByRole('button', { name: 'Copied ✓' }).waitFor();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'http://localhost:8777');
  await page.getByRole('button', { name: 'Copied ✓' }).waitFor({ state: 'detached', timeout: 3000 });

  await page.getByRole('button', { name: 'Stop hosting' }).click();
  await page.locator('.pt-status-title', { hasText: 'Not hosting' }).waitFor();
  assert.equal(await page.locator('.pt-urls').count(), 0);
});

test('saving needs a slot name, and a trimmed name is what is saved', async () => {
  await page.getByRole('button', { name: 'Save / Load' }).click();
  assert.equal(await page.locator('.page-head .sub').textContent(), 'Save / load (in-memory in browser dev — not persisted).');
  await page.locator('.empty', { hasText: 'No saved games yet.' }).waitFor();

  await page.getByLabel('Slot name').fill('   ');
  await page.getByRole('button', { name: /Save to/ }).click();
  assert.match(await page.locator('.error-banner').textContent(), /Enter a slot name\./);

  await page.getByLabel('Slot name').fill('  my save  ');
  await page.getByRole('button', { name: '💾 Save to “  my save  ”' }).click();
  await page.locator('.toast', { hasText: 'Saved to “my save”.' }).waitFor();
  const row = page.locator('tbody tr', { hasText: 'my save' });
  assert.match(await row.textContent(), /^my saveVardle AthleticDay 0 · schema v\d+youth_gatewayLoad$/);
  assert.equal(await row.locator('.pill').getAttribute('class'), 'pill blue');
});

test('before senior football the market is closed', async () => {
  await page.locator('.nav-btn', { hasText: 'Transfers' }).click();
  await page.getByText("The transfer market opens once you've reached senior football (after the Founder Draft).").waitFor();
});
