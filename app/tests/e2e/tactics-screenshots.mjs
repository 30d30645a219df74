// Pictures of Tactics with a full eleven in short and usual windows, for a look by eye: as the
// screen opens, and while the last listed player is dragged over the forward place.
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launchChromium, serveDist } from './harness.mjs';
import { clubName, openScreen, simulatedBackend } from './club-flows.mjs';

const out = resolve(import.meta.dirname, '../../../build/screenshots');
const sizes = [
  { width: 1280, height: 600 },
  { width: 1024, height: 500 },
  { width: 1000, height: 680 },
  { width: 1400, height: 900 },
];

await mkdir(out, { recursive: true });
const site = await serveDist();
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: sizes[0] });
  await page.goto(site.url);
  await simulatedBackend(site.url).foundClub(page, clubName);
  for (const size of sizes) {
    const name = `${out}/tactics-${size.width}x${size.height}`;
    await page.setViewportSize(size);
    await openScreen(page, 'Dashboard');
    await openScreen(page, 'Tactics');
    for (let filled = 0; filled < 11; filled++) await page.locator('.tac-card:not(.injured)').first().click();
    await page.locator('.content').evaluate((content) => content.scrollTo(0, 0));
    await page.mouse.move(0, size.height - 1);
    await page.screenshot({ path: `${name}.png` });

    const player = page.locator('.tac-card:not(.injured)').last();
    await player.scrollIntoViewIfNeeded();
    const from = await player.boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    const to = await page.locator('.tac-dot').nth(9).boundingBox();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
    await page.screenshot({ path: `${name}-drag.png` });
    await page.mouse.up();
  }
} finally {
  await browser.close();
  await site.close();
}
console.log(`Screenshots in ${out}`);
