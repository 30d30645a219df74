// The club screens against the real game server, started for each flow on 127.0.0.1 with an
// empty data folder of its own.
import { test } from 'node:test';
import { pagePerTest } from './page-hooks.mjs';
import { clubFlows, serverBackend, serverOnlyFlows } from './club-flows.mjs';
import { skipWithoutServer as skip, startGameServer } from './game-server.mjs';

let server;
let backend;
const tab = pagePerTest({
  skip,
  open: async ({ page }) => {
    server = await startGameServer();
    backend = serverBackend(server.url);
    await page.goto(backend.url);
  },
  close: () => server.stop(),
});

for (const [name, flow] of Object.entries({ ...clubFlows, ...serverOnlyFlows })) {
  test(name, { skip }, () => flow(tab.page, backend));
}
