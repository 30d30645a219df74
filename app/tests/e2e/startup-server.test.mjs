// A page opened on a host that already holds a game never offers to found a club over it, however
// long the host takes to answer whether it holds one.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skipWithoutServer as skip } from './game-server.mjs';
import { afterPaint, holdCommand, recordFormFirstShown } from './harness.mjs';
import { serverPagePerTest } from './page-hooks.mjs';

const tab = serverPagePerTest();

test('a reload while the host holds a game shows no new-club form before the club', { skip }, async () => {
  const { page, backend } = tab;
  await backend.data('new_game', { opts: { club_name: 'Harbour Rovers', country: '', difficulty: 'medium' } });
  await recordFormFirstShown(page);
  const gameAsked = await holdCommand(page, 'get_state');
  await page.reload();
  await gameAsked.held;
  await afterPaint(page);
  assert.deepEqual(await page.evaluate(() => window.formFirstShown), {});
  assert.ok(await page.getByRole('status').filter({ hasText: 'Loading…' }).isVisible());
  await gameAsked.release();
  await page.locator('.app-shell').waitFor();
  assert.equal(await page.locator('.brand .name').textContent(), 'Harbour Rovers');
  assert.deepEqual(await page.evaluate(() => window.formFirstShown), {});
});
