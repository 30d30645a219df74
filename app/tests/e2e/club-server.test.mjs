// The club screens against the real game server, started for each flow on 127.0.0.1 with an
// empty data folder of its own.
import { test } from 'node:test';
import { serverPagePerTest } from './page-hooks.mjs';
import { clubFlows, serverOnlyFlows } from './club-flows.mjs';
import { skipWithoutServer as skip } from './game-server.mjs';

const tab = serverPagePerTest();

for (const [name, flow] of Object.entries({ ...clubFlows, ...serverOnlyFlows })) {
  test(name, { skip }, () => flow(tab.page, tab.backend));
}
