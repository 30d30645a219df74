// The club screens on the page's own simulation, in a plain browser.
import { after, before, test } from 'node:test';
import { serveDist } from './harness.mjs';
import { pagePerTest } from './page-hooks.mjs';
import { clubFlows, simulatedBackend } from './club-flows.mjs';

let site;
let backend;
const tab = pagePerTest({ open: ({ page }) => page.goto(backend.url) });
before(async () => {
  site = await serveDist();
  backend = simulatedBackend(site.url);
});
after(() => site.close());

for (const [name, flow] of Object.entries(clubFlows)) {
  test(name, () => flow(tab.page, backend));
}
