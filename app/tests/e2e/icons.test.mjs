// The picture characters and full-width signs the screens use draw as themselves, not as the box
// a font shows for a character it lacks.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, newContext, serveDist } from './harness.mjs';

const icons = ['📱', '🏟', '💾', '🟨', '🟥', '⏭', '＋'];
// An unassigned code point: no font has it, so it shows the missing-glyph box.
const missing = '\u0378';

let site;
let browser;

before(async () => {
  site = await serveDist();
  browser = await launchChromium();
});

after(async () => {
  await browser.close();
  await site.close();
});

test('the icons draw wider than the missing-glyph box in the page font', async () => {
  const page = await (await newContext(browser)).newPage();
  await page.goto(site.url);
  const widths = await page.evaluate((texts) => {
    const measure = (text) => {
      const span = document.createElement('span');
      span.textContent = text;
      document.body.append(span);
      const { width } = span.getBoundingClientRect();
      span.remove();
      return width;
    };
    return Object.fromEntries(texts.map((text) => [text, measure(text)]));
  }, [...icons, missing]);
  const box = widths[missing];
  for (const icon of icons) assert.ok(widths[icon] > box * 1.5, `${icon} is ${widths[icon]} px, the box ${box} px`);
});
