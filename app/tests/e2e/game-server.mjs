// The real game server for the end-to-end runs: VELDMARK_TEST_SERVER names the host_game
// program of the C++ build (`host_game <port> <saves folder>`), which serves one game slot
// until its standard input closes.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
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

/**
 * The refusal the program gives when it is to serve on a port that another program already listens
 * on: the sentence the desktop window shows when the player starts hosting on that port.
 */
export async function refusalOfATakenPort() {
  const holder = createServer();
  await new Promise((listening) => holder.listen(0, '0.0.0.0', listening));
  const savesDir = await mkdtemp(join(tmpdir(), 'veldmark-e2e-'));
  try {
    const child = spawn(program, [String(holder.address().port), savesDir], { stdio: ['ignore', 'ignore', 'pipe'] });
    let refusal = '';
    child.stderr.setEncoding('utf8').on('data', (text) => (refusal += text));
    const code = await new Promise((done) => child.once('exit', done));
    assert.notEqual(code, 0, 'the game server started on a port another program listens on');
    return refusal.trim();
  } finally {
    holder.close();
    await rm(savesDir, { recursive: true, force: true });
  }
}

const { property: bridgeProperty } = JSON.parse(
  await readFile(resolve(import.meta.dirname, '../../src/client/bridge.json'), 'utf8'),
);

/**
 * The desktop window's bridge, as a page's start-up script, played by the game server's own /rpc.
 * Hosting is the window's alone, so a page that offers `answerStartHost` answers `start_host` with
 * it, in /rpc's reply form.
 */
export const windowBridge = `window[${JSON.stringify(bridgeProperty)}] = {
  invoke: (command, args) =>
    (command === 'start_host' && window.answerStartHost
      ? window.answerStartHost()
      : fetch('/rpc', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ command, args }) })
          .then((response) => response.json())
    ).then((reply) => (reply.ok ? reply.data : Promise.reject(reply.error))),
};`;
