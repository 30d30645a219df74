// Pictures of the club screens at 1400×900, for a look by eye.
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { countriesListed, launchChromium, newContext, serveDist, waitForToast } from './harness.mjs';
import { clubName, openScreen, simulatedBackend } from './club-flows.mjs';

const out = resolve(import.meta.dirname, '../../../build/screenshots');

await mkdir(out, { recursive: true });
const site = await serveDist();
const browser = await launchChromium();
const backend = simulatedBackend(site.url);
try {
  const page = await (await newContext(browser, { viewport: { width: 1400, height: 900 } })).newPage();
  const shoot = async (name) => {
    await page.mouse.move(0, 899);
    await page.screenshot({ path: `${out}/club-${name}.png` });
  };
  const visit = async (label, name) => {
    await openScreen(page, label);
    await shoot(name);
  };

  await page.goto(site.url);
  await countriesListed(page);
  await shoot('new-game');
  await backend.foundClub(page, clubName);
  await visit('Dashboard', 'dashboard-gateway');
  await visit('Contracts', 'contracts-empty');
  await visit('Tactics', 'tactics-empty');
  for (let filled = 0; filled < 11; filled++) await page.locator('.tac-card:not(.injured)').first().click();
  await shoot('tactics');
  await visit('Training', 'training');
  await visit('Stadium & Facilities', 'facilities');
  await backend.clearGateway(page);
  await visit('Competition', 'competition-gateway');
  await visit('Finance', 'finance');
  await visit('Dashboard', 'dashboard-draft-open');
  await openScreen(page, 'Founder Draft');
  const rows = page.locator('.tbl tbody tr');
  for (const i of [0, 2, 3]) await rows.nth(i).click();
  await shoot('draft');
  await page.getByRole('button', { name: '⚙ Auto-build squad' }).click();
  await waitForToast(page, /^Senior squad assembled/);
  await visit('Competition', 'competition-league');
  await visit('Contracts', 'contracts');
  await page.getByRole('button', { name: 'Renew' }).first().click();
  await shoot('contracts-renewal');
  await visit('Dashboard', 'dashboard-senior');
  // Scouting draws from the game's generator, so it waits until the gateway is behind.
  await visit('Squad', 'squad');
  await page.locator('.tbl tbody tr').first().click();
  await page.getByRole('button', { name: /Scout this player/ }).click();
  await page.locator('.card-title', { hasText: 'Scout report' }).waitFor();
  await shoot('player');
} finally {
  await browser.close();
  await site.close();
}
console.log(`Screenshots in ${out}`);
