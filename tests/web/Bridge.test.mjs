// The bridge itself (tools/web-caller.sh), with a WebSocket client of
// Node's in place of a browser: it listens on the loopback address only,
// serves the page's own files and no other, takes binary frames to a new
// bbshost for each connection, holds little for a caller who never reads
// (whose session then meets the host's write limit), and SIGINT (Ctrl-C)
// stops both listeners and every session they started.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { connect } from 'node:net';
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

// The status code and body of a GET of path on the bridge's web server.
async function get(bridge, path) {
  const response = await fetch(new URL(path, bridge.url));
  return { status: response.status, body: await response.text() };
}

// The names that a page's text loads: links, scripts, fonts, the worker and
// what the worker imports.
function namesLoadedBy(text) {
  const names = [];
  const patterns = [/(?:href|src)="([^"]+)"/g, /url\(([^)]+)\)/g, /new Worker\('([^']+)'/g,
    /^import [^'\n]* from '\.\/([^']+)'/gm];
  for (const pattern of patterns) names.push(...[...text.matchAll(pattern)].map((match) => match[1]));
  for (const imports of text.matchAll(/importScripts\(([^)]*)\)/g)) {
    names.push(...[...imports[1].matchAll(/'([^']+)'/g)].map((match) => match[1]));
  }
  return names.filter((name) => !name.startsWith('data:'));
}

// A process's parent and the values of its status file.
function processStatus(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const status = Object.fromEntries(readFileSync(`/proc/${pid}/status`, 'utf8').split('\n')
      .map((line) => line.split(/:\s+/)).filter((pair) => pair.length === 2));
    return { ppid: Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]), status };
  } catch {
    return null;
  }
}

// The processes whose parent is pid.
function childrenOf(pid) {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number)
    .filter((child) => processStatus(child)?.ppid === pid);
}

// The bridge's process for the connection that came last: the newest child
// of websockify (the script starts websockify, which starts a process for
// each caller and for each request of the page).
function connectionProcess(bridge) {
  for (const server of childrenOf(bridge.child.pid)) {
    if (!['python3', 'websockify'].includes(processStatus(server)?.status.Name)) continue;
    const started = (pid) => Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[19]);
    return childrenOf(server).sort((a, b) => started(b) - started(a))[0] ?? null;
  }
  return null;
}

const kilobytes = (pid, field) => Number.parseInt(processStatus(pid)?.status[field] ?? 'NaN', 10);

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

test('the bridge serves the files that the page loads and no other', async () => {
  const bridge = await Bridge.start(board);
  try {
    const page = await get(bridge, '/');
    assert.equal(page.status, 200);
    const loaded = new Set(namesLoadedBy(page.body));
    for (const name of loaded) {  // a Set's loop takes in what is added meanwhile
      const file = await get(bridge, name);
      assert.equal(file.status, 200, name);
      for (const more of namesLoadedBy(file.body)) loaded.add(more);
    }
    assert.deepEqual(readdirSync(join(webDir, 'build')).sort(), ['index.html', ...loaded].sort());
    for (const path of ['node_modules/', 'node_modules/ws/package.json', 'package.json', 'package-lock.json',
      'build/', 'build/zmodem.js', '../package.json', '%2e%2e/package.json']) {
      assert.equal((await get(bridge, path)).status, 404, path);
    }
  } finally {
    await bridge.stop();
  }
});

// Up to 30 000 redraw keys, one a millisecond, from a caller whose side
// reads nothing: the bridge's process for the connection stays within a few
// megabytes of its size at the start, and the session ends as a lost carrier
// by the write limit a few seconds after the way to the caller is full.
test('a caller who sends keys and never reads meets the write limit; the bridge holds little', async () => {
  const WRITE_LIMIT = 3;
  const KEYS = 30000;
  const bridge = await Bridge.start(board, ['--write-timeout', String(WRITE_LIMIT)]);
  try {
    const socket = await call(bridge);
    const connection = connectionProcess(bridge);
    assert.ok(connection, `no process of the bridge for the connection:\n${bridge.output}`);
    const atStart = kilobytes(connection, 'VmRSS');
    socket.pause();
    const start = Date.now();
    let sent = 0;
    let peak = atStart;
    const ended = () => bridge.sessionExits().length > 0;
    for (; sent < KEYS && !ended(); ++sent) {
      socket.send(Buffer.from('d'));
      if (sent % 100 === 0) peak = Math.max(peak, kilobytes(connection, 'VmHWM') || 0);
      await sleep(1);
    }
    const lastKey = Date.now();
    while (!ended() && Date.now() < lastKey + 10000 * WRITE_LIMIT) await sleep(100);
    peak = Math.max(peak, kilobytes(connection, 'VmHWM') || 0);
    console.log(`${sent} keys in ${(lastKey - start) / 1000} s; the bridge's connection: ${atStart} kB at the start, ` +
      `at most ${peak} kB; the session ${ended() ? `ended after ${(Date.now() - start) / 1000} s` : 'still runs'}`);
    assert.deepEqual(bridge.sessionExits(), [3], `the session did not end by the write limit:\n${bridge.output}`);
    assert.ok(peak - atStart < 16 * 1024, `the bridge grew from ${atStart} kB to ${peak} kB`);
    assert.deepEqual(board.listFiles(), []);
    socket.terminate();
  } finally {
    await bridge.stop();
  }
});

// The opening of a WebSocket by hand, then a binary frame that announces a
// gigabyte, and its bytes as fast as the bridge takes them until it closes
// the connection (at most 512 MB); resolves with the bytes sent.
function sendHugeFrame(bridge) {
  return new Promise((resolve) => {
    const socket = connect(Number(new URL(bridge.url).port), '127.0.0.1');
    let sent = 0;
    let open = true;
    socket.on('error', () => {});
    socket.on('close', () => {
      open = false;
      resolve(sent);
    });
    socket.once('data', () => {
      const header = Buffer.alloc(14);
      header[0] = 0x82;  // a whole binary frame
      header[1] = 0x80 | 127;  // masked, a length of 64 bits
      header.writeBigUInt64BE(1n << 30n, 2);
      socket.write(header);
      const chunk = Buffer.alloc(1 << 20, 0x55);
      const pump = () => {
        while (open && sent < 512 << 20 && socket.write(chunk)) sent += chunk.length;
        if (open && sent < 512 << 20) socket.once('drain', pump);
        else socket.end();
      };
      pump();
    });
    socket.write('GET /websockify HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: binary\r\n\r\n');
  });
}

// websockify keeps a frame whole until its end has come: a caller who
// announces a gigabyte gets as far as the cap on its connection's process,
// which then fails; its session ends as a lost carrier and the next caller
// is served as ever.
test('a caller who sends a frame of a gigabyte is cut off at 32 MB more, and no other notices', async () => {
  const bridge = await Bridge.start(board);
  try {
    const sending = sendHugeFrame(bridge);
    let connection = null;
    for (let waited = 0; !connection && waited < 5000; waited += 20) {
      await sleep(20);
      if (sessionPids(bridge).length === 1) connection = connectionProcess(bridge);
    }
    assert.ok(connection, `no process of the bridge for the connection:\n${bridge.output}`);
    const atStart = kilobytes(connection, 'VmRSS');
    let peak = atStart;
    const timer = setInterval(() => { peak = Math.max(peak, kilobytes(connection, 'VmHWM') || 0); }, 50);
    const start = Date.now();
    const sent = await sending;
    clearInterval(timer);
    console.log(`${sent >> 20} MB of the frame taken in ${(Date.now() - start) / 1000} s; ` +
      `the bridge's connection: ${atStart} kB at the start, at most ${peak} kB`);
    assert.ok(sent < 512 << 20, 'the bridge took 512 MB of one frame');
    assert.ok(peak - atStart < 40 * 1024, `the bridge grew from ${atStart} kB to ${peak} kB`);
    assert.deepEqual(await bridge.waitForSessionExits(1), [3]);
    const next = await call(bridge);
    next.send(Buffer.from('\x1b'));
    assert.deepEqual(await bridge.waitForSessionExits(2), [3, 0]);
    next.terminate();
  } finally {
    await bridge.stop();
  }
});
