// A whole season on the built pages in a plain browser, where the page plays on its simulation.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { serveDist } from './harness.mjs';
import { playSeasonAt } from './season.mjs';

let site;

before(async () => {
  site = await serveDist();
});

after(async () => {
  await site.close();
});

test('a whole season through the interface on the simulation', { timeout: 600000 }, async () => {
  const outcome = await playSeasonAt(site.url, { seed: 6 });
  assert.match(outcome.liveScore, /^\d+:\d+$/);
  assert.equal(outcome.answeredOffer, true);
});
