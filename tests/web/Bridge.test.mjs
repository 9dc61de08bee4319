// The bridge itself (tools/web-caller.sh), with a WebSocket client of
// Node's in place of a browser: it listens on the loopback address only,
// serves the page, takes binary frames to a new bbshost for each connection,
// and SIGINT (Ctrl-C) stops both listeners and every session they started.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Bridge } from './support/Bridge.mjs';
import { webDir } from './support/Chromium.mjs';
import { TestBoard } from './support/TestBoard.mjs';

const WebSocket = createRequire(join(webDir, 'package.json'))('ws');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let board;
before(() => { board = new TestBoard(); });
after(() => board.remove());

// A caller's connection; resolves once the module's list has come.
function call(bridge) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(bridge.url.replace('http', 'ws') + 'websockify', ['binary']);
    let received = '';
    socket.on('message', (data) => {
      received += data.toString('utf8');
      if (received.includes('ALLBYTES.BIN')) resolve(socket);
    });
    socket.on('error', reject);
  });
}

// True while the process runs (a zombie has ended).
function running(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

// The pids of the sessions started so far ("Spawned ... as PID n").
const sessionPids = (bridge) => [...bridge.output.matchAll(/as PID (\d+)/g)].map((match) => Number(match[1]));

test('SIGINT stops the listeners and the sessions they started', async () => {
  const bridge = await Bridge.start(board);
  assert.match(bridge.output, /Listen on 127\.0\.0\.1:/);
  const callers = [await call(bridge), await call(bridge)];
  const sessions = sessionPids(bridge);
  assert.equal(sessions.length, 2);
  bridge.child.kill('SIGINT');
  assert.equal(await bridge.ended, 0);
  for (let waited = 0; waited < 3000 && sessions.some(running); waited += 50) await sleep(50);
  assert.deepEqual(sessions.filter(running), []);
  for (const socket of callers) assert.notEqual(socket.readyState, WebSocket.OPEN);
  await assert.rejects(call(bridge));
});
