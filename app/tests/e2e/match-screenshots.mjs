// Pictures of the match viewers, scouting, transfers, saves and Play Together, for a look by eye.
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launchChromium, newContext, serveDist, waitForToast } from './harness.mjs';
import { clearGatewayAndDraft, foundClub, openScreen, seededRandomScript, settle } from './season.mjs';

const out = resolve(import.meta.dirname, '../../../build/screenshots');

await mkdir(out, { recursive: true });
const site = await serveDist();
const browser = await launchChromium();
try {
  const page = await (await newContext(browser, { viewport: { width: 1400, height: 900 } })).newPage();
  const shoot = (name) => page.screenshot({ path: `${out}/${name}-1400x900.png` });
  await page.addInitScript(seededRandomScript(6));
  await page.goto(site.url);
  await foundClub(page, 'Vardle Athletic');

  await page.getByRole('button', { name: '+1 Week' }).click();
  await page.locator('.mx-stage').waitFor();
  await page.waitForTimeout(21000);
  await shoot('replay');
  await page.getByRole('button', { name: '⏭ Skip to full time' }).click();
  await page.waitForTimeout(300);
  await shoot('replay-full-time');
  await page.getByRole('button', { name: '✕ Close' }).click();

  await page.getByRole('button', { name: '▸ Play Next' }).click();
  await page.locator('.mx-stage.interactive').waitFor();
  await page.getByRole('button', { name: '2x' }).click();
  await page.waitForTimeout(9000);
  await shoot('live-mid-match');
  await page.getByRole('button', { name: /Substitutions/ }).click();
  await page.locator('.mx-sub-col').first().locator('.mx-player').nth(2).click();
  await page.locator('.mx-sub-col').last().locator('.mx-player').first().click();
  await shoot('live-substitutions');
  await page.getByRole('button', { name: '✕ Close' }).click();

  await openScreen(page, 'Scouting');
  await page.getByRole('button', { name: /Scout Youth/ }).click();
  await waitForToast(page, 'Scouts report back with new names.');
  await page.getByRole('button', { name: /Scout Domestic/ }).click();
  await settle(page);
  await page.mouse.move(0, 899);
  await shoot('scouting');

  await clearGatewayAndDraft(page, 20);
  await openScreen(page, 'Transfers');
  await settle(page);
  const bid = page.locator('tbody button:not(:disabled)', { hasText: 'Bid' });
  if ((await bid.count()) > 0) await bid.first().click();
  await page.mouse.move(0, 899);
  await shoot('transfers');

  await openScreen(page, 'Saves');
  await page.getByLabel('Slot name').fill('before-the-derby');
  await page.getByRole('button', { name: /Save to/ }).click();
  await page.locator('tbody tr').waitFor();
  await page.getByLabel('Slot name').fill('slot-2');
  await page.getByRole('button', { name: /Save to/ }).click();
  await page.locator('tbody tr').nth(1).waitFor();
  await shoot('saves');

  await openScreen(page, 'Play Together');
  await page.getByRole('button', { name: 'Start hosting' }).click();
  await page.getByText('Hosting is live').waitFor();
  await page.waitForTimeout(3300);
  await shoot('play-together');
} finally {
  await browser.close();
  await site.close();
}
console.log(`Screenshots in ${out}`);
