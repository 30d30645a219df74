// Serves the built pages and drives Debian's Chromium through playwright-core.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const dist = resolve(import.meta.dirname, '../../dist');
const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
};

async function fileFor(urlPath) {
  const candidate = normalize(join(dist, decodeURIComponent(urlPath)));
  if (candidate.startsWith(dist + '/')) {
    const info = await stat(candidate).catch(() => null);
    if (info?.isFile()) return candidate;
  }
  return join(dist, 'index.html');
}

/** A plain static server: every unknown path gets the index page, as in a plain browser. */
export async function serveDist() {
  const server = createServer(async (request, response) => {
    const file = await fileFor(new URL(request.url, 'http://localhost').pathname);
    response.writeHead(200, { 'Content-Type': contentTypes[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}

const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-sync',
];

/**
 * Debian's Chromium, headless, on a fresh profile that goes away when it closes. The flows start
 * several at once beside the build, where a start can take far longer than Playwright's 30 s.
 */
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    timeout: 180000,
  });
}

/**
 * Keeps in `window.toastsShown` the text of each toast the page shows, in order. A toast goes after
 * a few seconds, which a loaded machine can let pass between two looks at the page.
 */
function recordToasts() {
  window.toastsShown = [];
  let shown = null;
  new MutationObserver(() => {
    const text = document.querySelector('.toast')?.textContent ?? null;
    if (text !== null && text !== shown) window.toastsShown.push(text);
    shown = text;
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

/** A fresh context of the browser, each page of which records the toasts it shows. */
export async function newContext(browser, options) {
  const context = await browser.newContext(options);
  await context.addInitScript(recordToasts);
  return context;
}

/** The texts of the toasts the page has shown since it loaded, from the `since`-th on. */
export function shownToasts(page, since = 0) {
  return page.evaluate((from) => window.toastsShown.slice(from), since);
}

/**
 * Waits until the page has shown, from its `since`-th toast on, a toast saying `wanted`: that whole
 * text, or what a pattern matches. Returns the toast's text. A step whose toast may say what an
 * earlier one said passes the number shown before it.
 */
export async function waitForToast(page, wanted, since = 0) {
  const pattern = wanted instanceof RegExp ? { source: wanted.source, flags: wanted.flags } : null;
  const found = await page.waitForFunction(
    ({ text, pattern, since }) => {
      const matcher = pattern && new RegExp(pattern.source, pattern.flags);
      return window.toastsShown.slice(since).find((shown) => (matcher ? matcher.test(shown) : shown === text));
    },
    { text: pattern ? null : wanted, pattern, since },
  );
  return found.jsonValue();
}

/** Founds a club from the new-game form and waits for the shell. */
export async function foundClub(page, clubName) {
  await page.getByLabel('Club name').fill(clubName);
  await page.getByRole('button', { name: 'Start Club' }).click();
  await page.locator('.app-shell').waitFor();
}

/**
 * A finger's drag through the browser's own touch input, so that the page sees touch pointers and
 * the browser decides, as on a phone, whether the gesture scrolls: from the first point through each
 * of the others, in small steps, resting on the last before it lifts. A finger that lifts while it
 * moves flings, and the browser takes the next tap for the one that stops the fling, with no click.
 * Each touch carries the time it was sent, so that the browser sees the rest however late it handles
 * the touches on a loaded machine; a longer rest changes nothing.
 */
export async function touchDrag(page, [from, ...through]) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points, timestamp: Date.now() / 1000 });
  await touch('touchStart', [from]);
  let at = from;
  for (const to of through) {
    for (let step = 1; step <= 6; step++) {
      await touch('touchMove', [{ x: at.x + ((to.x - at.x) * step) / 6, y: at.y + ((to.y - at.y) * step) / 6 }]);
    }
    at = to;
  }
  await page.waitForTimeout(300);
  await touch('touchEnd', []);
  await cdp.detach();
}

/** Waits until what the page has drawn so far has been painted. */
export function afterPaint(page) {
  return page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
}

/**
 * Where each button of `row` stands in it: its name as it reads now, and its box from the row's
 * corner, so that a scroll of the page moves none of them.
 */
export function buttonPlaces(row) {
  return row.evaluate((element) => {
    const corner = element.getBoundingClientRect();
    return [...element.querySelectorAll('button')].map((button) => {
      const box = button.getBoundingClientRect();
      const name = button.innerText.trim().replace(/\s+/g, ' ');
      return { name, x: box.x - corner.x, y: box.y - corner.y, width: box.width, height: box.height };
    });
  });
}

/** Names each button of two looks at a row, by `buttonPlaces`, that moved or changed its size between them. */
export function movedButtons(before, after) {
  return before.flatMap((was, index) => {
    const now = after[index];
    if (now === undefined) return [`"${was.name}" went`];
    const [dx, dy, dw, dh] = [now.x - was.x, now.y - was.y, now.width - was.width, now.height - was.height];
    return dx || dy || dw || dh ? [`"${was.name}" moved by ${dx}, ${dy} px and grew by ${dw}×${dh} px`] : [];
  });
}

/**
 * The names that the lead cells of `rows` show once only. A random world can deal two players one
 * name, so a flow picks a row by a name from these: no other row holds it.
 */
export async function namesOnce(rows) {
  const names = await rows.locator('td.lead').allTextContents();
  return names.filter((name) => names.indexOf(name) === names.lastIndexOf(name));
}

/** The row of `rows` whose lead cell reads `name`, whole. */
export function rowNamed(rows, name) {
  return rows.filter({ has: rows.page().locator('td.lead').getByText(name, { exact: true }) });
}

/** Waits until the new-game form lists its starting countries. */
export function countriesListed(page) {
  return page.waitForFunction(() => {
    const first = document.querySelector('#ng-country option');
    return first !== null && first.textContent !== 'Loading…';
  });
}

/**
 * From the next page load on, records in `window.formFirstShown` how far from the top the new-game
 * form's club name field and its Start Club button stood when each first appeared, before any paint.
 */
export function recordFormFirstShown(page) {
  return page.addInitScript(() => {
    window.formFirstShown = {};
    new MutationObserver(() => {
      for (const selector of ['#ng-club', '.ng-start']) {
        const element = document.querySelector(selector);
        if (element !== null && !(selector in window.formFirstShown)) {
          window.formFirstShown[selector] = element.getBoundingClientRect().top;
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
}

/**
 * Holds back at the browser every /rpc call of `command` (a command's name, or a list of them) until
 * `release()`; `held` settles when the first one is held. With `asked`, each call reaches the game at
 * once and only its reply is held, so the page gets, late, what the game answered as it stood then.
 */
export async function holdCommand(page, command, { asked = false } = {}) {
  const commands = [command].flat();
  const waiting = [];
  let released = false;
  let arrived;
  const held = new Promise((resolve) => {
    arrived = resolve;
  });
  await page.route('**/rpc', async (route) => {
    if (released || !commands.includes(JSON.parse(route.request().postData()).command)) return route.continue();
    const response = asked ? await route.fetch() : null;
    const goOn = asked ? () => route.fulfill({ response }) : () => route.continue();
    if (released) return goOn();
    waiting.push(goOn);
    arrived();
  });
  return {
    held,
    release() {
      released = true;
      return Promise.all(waiting.map((goOn) => goOn()));
    },
  };
}
