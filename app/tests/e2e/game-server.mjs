// The real game server for the end-to-end runs: VELDMARK_TEST_SERVER names the host_game
// program of the C++ build (`host_game <port> <saves folder>`), which serves one game slot
// until its standard input closes.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const program = process.env.VELDMARK_TEST_SERVER;

/** The reason to skip a run against the real server, or false when it can go ahead. */
export const skipWithoutServer = program ? false : 'VELDMARK_TEST_SERVER is not set';

/** Runs the program on a port of 127.0.0.1 that the system picks, and waits for the address it prints. */
async function launch(savesDir) {
  const child = spawn(program, ['0', savesDir], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((done) => child.once('exit', done));
  const [line] = await Promise.race([
    createInterface({ input: child.stdout })[Symbol.asyncIterator]().next().then(({ value }) => [value]),
    exited.then((code) => {
      throw new Error(`game server exited with ${code}`);
    }),
  ]);
  const url = /^http:\/\/127\.0\.0\.1:\d+\/?$/.exec(line ?? '')?.[0];
  assert.ok(url, `game server address in "${line}"`);
  return {
    url: url.endsWith('/') ? url : `${url}/`,
    async stop() {
      // Closing its input is the program's signal to stop serving.
      child.stdin.end();
      await exited;
    },
  };
}

/**
 * Starts the program with an empty saves folder of its own. `restart` starts it again on the same
 * folder, with no game in progress and on a new address.
 */
export async function startGameServer() {
  const dataDir = await mkdtemp(join(tmpdir(), 'veldmark-e2e-'));
  const savesDir = join(dataDir, 'saves');
  let running = await launch(savesDir);
  return {
    get url() {
      return running.url;
    },
    async restart() {
      await running.stop();
      running = await launch(savesDir);
    },
    async stop() {
      await running.stop();
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}
