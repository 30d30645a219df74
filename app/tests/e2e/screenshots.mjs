// Pictures of the shell at the usual and the smallest window size, for a look by eye.
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { foundClub, launchChromium, serveDist } from './harness.mjs';

const out = resolve(import.meta.dirname, '../../../build/screenshots');
const sizes = [
  { width: 1400, height: 900 },
  { width: 1000, height: 680 },
];

await mkdir(out, { recursive: true });
const site = await serveDist();
const browser = await launchChromium();
try {
  for (const viewport of sizes) {
    const page = await browser.newPage({ viewport });
    const size = `${viewport.width}x${viewport.height}`;
    await page.goto(site.url);
    await page.getByRole('button', { name: 'Start Club' }).waitFor();
    await page.screenshot({ path: `${out}/new-game-${size}.png` });
    await foundClub(page, 'Vardle Athletic');
    await page.mouse.move(0, viewport.height - 1);
    await page.screenshot({ path: `${out}/shell-${size}.png` });
    await page.getByRole('button', { name: '+1 Day' }).click();
    await page.locator('.toast').waitFor();
    await page.mouse.move(0, viewport.height - 1);
    await page.screenshot({ path: `${out}/advanced-${size}.png` });
    await page.close();
  }
} finally {
  await browser.close();
  await site.close();
}
console.log(`Screenshots in ${out}`);
