// Play Together and Saves on the built pages in a plain browser, against the simulation's
// pretend hosting and in-memory slots.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { foundClub, serveDist, waitForToast } from './harness.mjs';
import { pagePerTest } from './page-hooks.mjs';

let site;
const tab = pagePerTest({
  open: async ({ context, page }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.url });
    await page.goto(site.url);
    await foundClub(page, 'Vardle Athletic');
  },
});
before(async () => {
  site = await serveDist();
});
after(() => site.close());

test('hosting starts and stops, and an address copies to the clipboard', async () => {
  await tab.page.locator('.nav-btn', { hasText: 'Play Together' }).click();
  const status = tab.page.locator('.pt-status-title');
  assert.equal(await status.textContent(), 'Not hosting');

  await tab.page.getByRole('button', { name: 'Start hosting' }).click();
  await tab.page.getByText('Hosting is live').waitFor();
  await waitForToast(tab.page, 'Hosting started — your game is live on the network.');
  assert.match(await tab.page.locator('.pt-steps').textContent(), /go to the address below — 192\.168\.1\.42:8777\./);
  const urls = await tab.page.locator('.pt-url code').allTextContents();
  assert.deepEqual(urls, ['http://192.168.1.42:8777', 'http://localhost:8777']);

  await tab.page.locator('.pt-url').nth(1).getByRole('button', { name: 'Copy' }).click();
  await tab.page.getByRole('button', { name: 'Copied ✓' }).waitFor();
  assert.equal(await tab.page.evaluate(() => navigator.clipboard.readText()), 'http://localhost:8777');
  await tab.page.getByRole('button', { name: 'Copied ✓' }).waitFor({ state: 'detached' });

  await tab.page.getByRole('button', { name: 'Stop hosting' }).click();
  await tab.page.locator('.pt-status-title', { hasText: 'Not hosting' }).waitFor();
  assert.equal(await tab.page.locator('.pt-urls').count(), 0);
});

test('saving needs a slot name, and a trimmed name is what is saved', async () => {
  await tab.page.getByRole('button', { name: 'Save / Load' }).click();
  assert.equal(await tab.page.locator('.page-head .sub').textContent(), 'Save / load (in-memory in browser dev — not persisted).');
  await tab.page.locator('.empty', { hasText: 'No saved games yet.' }).waitFor();

  await tab.page.getByLabel('Slot name').fill('   ');
  await tab.page.getByRole('button', { name: /Save to/ }).click();
  assert.match(await tab.page.locator('.error-banner').textContent(), /Enter a slot name\./);

  await tab.page.getByLabel('Slot name').fill('  my save  ');
  await tab.page.getByRole('button', { name: '💾 Save to “  my save  ”' }).click();
  await waitForToast(tab.page, 'Saved to “my save”.');
  const row = tab.page.locator('tbody tr', { hasText: 'my save' });
  assert.match(await row.textContent(), /^my saveVardle AthleticDay 0 · schema v\d+youth_gatewayLoad$/);
  assert.equal(await row.locator('.pill').getAttribute('class'), 'pill blue');
});

test('before senior football the market is closed', async () => {
  await tab.page.locator('.nav-btn', { hasText: 'Transfers' }).click();
  await tab.page.getByText("The transfer market opens once you've reached senior football (after the Founder Draft).").waitFor();
});
