// node web_caller_check.mjs COMMAND BOARD WS_MODULE: the installed web
// caller (COMMAND, bin/quorvik-web of an install) started on the board
// BOARD with no command of its own, so that it runs the installed bbshost
// and extension: the page is served from the install, node_modules/ is not,
// a WebSocket caller gets the board's list, Esc ends the session with exit
// code 0, and SIGTERM stops it all. WS_MODULE is the path of the ws package
// (the WebSocket client of the web tests). Prints what failed, exit code 1.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';

const [command, board, wsModule] = process.argv.slice(2);
const WebSocket = createRequire(import.meta.url)(wsModule);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function status(url) {
  try {
    return (await fetch(url)).status;
  } catch {
    return 0;
  }
}

function firstScreen(url) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(url, ['binary']);
    let received = '';
    const timer = setTimeout(() => reject(new Error(`no list within 10 s; received ${JSON.stringify(received.slice(0, 200))}`)), 10000);
    socket.on('message', (data) => {
      received += data.toString('utf8');
      if (received.includes('PKZ204G.EXE')) {
        clearTimeout(timer);
        resolve(socket);
      }
    });
    socket.on('error', reject);
  });
}

const port = await freePort();
const bridgePort = await freePort();
const child = spawn(command, ['-p', String(port), '-b', String(bridgePort)], {
  env: { ...process.env, PROBOARD: board, DOSDRIVE_C: board },
  stdio: ['ignore', 'pipe', 'pipe'],
});
let output = '';
for (const stream of [child.stdout, child.stderr]) stream.on('data', (text) => { output += text; });
const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));

let failed = false;
const fail = (what) => {
  console.log(`FAIL: ${what}`);
  failed = true;
};
const base = `http://127.0.0.1:${port}/`;
try {
  const until = Date.now() + 10000;
  while ((await status(base)) !== 200) {
    if (Date.now() > until) throw new Error('the page was not served within 10 s');
    await sleep(100);
  }
  if ((await status(`${base}xterm.mjs`)) !== 200) fail('the installed page has no xterm.mjs');
  if ((await status(`${base}node_modules/`)) !== 404) fail('node_modules/ is served');
  const socket = await firstScreen(`ws://127.0.0.1:${port}/websockify`);
  socket.send(Buffer.from('\x1b'));
  const until2 = Date.now() + 10000;
  while (!/Child \d+ died with code \d+/.test(output) && Date.now() < until2) await sleep(100);
  const exit = output.match(/Child \d+ died with code (\d+)/);
  if (!exit || exit[1] !== '0') fail(`the session did not end with 0 after Esc (${exit ? exit[1] : 'still running'})`);
  if (!/--idle 300/.test(output)) fail('the installed bbshost was not started with --idle 300');
  socket.terminate();
} catch (error) {
  fail(error.message);
}
child.kill('SIGTERM');
const code = await ended;
if (code !== 0) fail(`quorvik-web ended with ${code} on SIGTERM`);
if (failed) console.log(output);
process.exit(failed ? 1 : 0);
