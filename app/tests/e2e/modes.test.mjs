// The same built page picks its transport from what the window holds.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, newContext, serveDist } from './harness.mjs';

const { property } = JSON.parse(await readFile(resolve(import.meta.dirname, '../../src/client/bridge.json'), 'utf8'));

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

/** Opens the page with a script run first, and records the scripts and /rpc bodies it asks for. */
async function openWith(initScript) {
  const context = await newContext(browser);
  const page = await context.newPage();
  const scripts = [];
  const rpcBodies = [];
  page.on('request', (request) => {
    if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
    if (new URL(request.url()).pathname === '/rpc') rpcBodies.push(request.postData());
  });
  if (initScript) await page.addInitScript(initScript);
  await page.goto(site.url);
  return { context, page, scripts, rpcBodies };
}

test('in the desktop window commands go through the bridge, its client loaded on the first call', async () => {
  const { context, page, scripts, rpcBodies } = await openWith(`
    window.bridgeCalls = [];
    window[${JSON.stringify(property)}] = {
      invoke: (command, args) => {
        window.bridgeCalls.push([command, args]);
        return Promise.reject('No game in progress');
      },
    };
    window.__VELDMARK_REMOTE__ = true;
  `);
  // The start-up probe asks for the game; once it is known that there is none, the new-game form
  // shows and, once its effects have run, asks for its starting countries and the saved games.
  await page.getByRole('button', { name: 'Start Club' }).waitFor();
  await page.waitForFunction(() => window.bridgeCalls.length >= 3);
  assert.deepEqual(await page.evaluate(() => window.bridgeCalls), [
    ['get_state', {}],
    ['country_templates', {}],
    ['list_saves', {}],
  ]);
  assert.equal(scripts.filter((path) => path.startsWith('/assets/desktop-')).length, 1);
  assert.deepEqual(rpcBodies, []);
  await context.close();
});

test('with the remote flag the page asks the host over /rpc', async () => {
  const { context, page, scripts } = await openWith('window.__VELDMARK_REMOTE__ = true;');
  const request = await page.waitForRequest(
    (candidate) => new URL(candidate.url()).pathname === '/rpc' && JSON.parse(candidate.postData()).command === 'get_state',
  );
  assert.equal(request.method(), 'POST');
  assert.equal(request.headers()['content-type'], 'application/json');
  assert.deepEqual(JSON.parse(request.postData()), { command: 'get_state', args: {} });
  assert.ok(!scripts.some((path) => path.startsWith('/assets/desktop-')));
  await context.close();
});

test('a flag that is the text "true" leaves the page on its simulation', async () => {
  const { context, page, scripts, rpcBodies } = await openWith('window.__VELDMARK_REMOTE__ = "true";');
  await page.getByLabel('Club name').fill('Vardle Athletic');
  await page.getByRole('button', { name: 'Start Club' }).click();
  await page.locator('.app-shell').waitFor();
  assert.deepEqual(rpcBodies, []);
  assert.ok(!scripts.some((path) => path.startsWith('/assets/desktop-')));
  await context.close();
});
