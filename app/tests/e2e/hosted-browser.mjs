// The browser's half of the hosting run in tests/window: the desktop window hosts its game and
// hands this script the loopback address its Play Together screen shows.
//
//   node hosted-browser.mjs <address>
//
// It opens the address in Chromium, advances a day there and prints {"day": …} with the day the
// page then shows. After a line arrives on standard input (the window has stopped hosting), it
// advances again and prints {"banner": …, "fetchError": …}: the page's error banner, and the
// message of the browser's own failed fetch of /rpc. Each report is one JSON line.
import { createInterface } from 'node:readline';
import { launchChromium } from './harness.mjs';

const [address] = process.argv.slice(2);
const input = createInterface({ input: process.stdin })[Symbol.asyncIterator]();
const report = (fields) => process.stdout.write(`${JSON.stringify(fields)}\n`);

const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  // The game is hosted by the window test's own program, which a busy machine or the sanitizers slow.
  page.setDefaultTimeout(120_000);
  await page.goto(address);
  const day = page.locator('.tb-date .sub');
  const before = await day.textContent();
  await page.getByRole('button', { name: '+1 Day' }).click();
  await page.waitForFunction((old) => document.querySelector('.tb-date .sub').textContent !== old, before);
  report({ day: await day.textContent() });

  await input.next();
  await page.getByRole('button', { name: '+1 Day' }).click();
  const banner = await page.locator('.content .error-banner span').textContent();
  const fetchError = await page.evaluate(() =>
    fetch('/rpc', { method: 'POST', body: '{}' }).then(
      () => null,
      (error) => error.message,
    ),
  );
  report({ banner, fetchError });
} finally {
  await browser.close();
}
