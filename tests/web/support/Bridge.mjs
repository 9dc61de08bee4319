// The web caller's bridge (tools/web-caller.sh) on free ports of its default
// address, the loopback one, with a bbshost on the test's board for each
// connection; what it says is kept, among it the exit code of every session
// that ended.
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { sourceDir } from './Chromium.mjs';

const binDir = process.env.QV_BIN_DIR;
const STARTUP_MS = 10000;

// A port on 127.0.0.1 that nothing listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function pageAnswers(port) {
  return new Promise((resolve) => {
    const asking = request({ host: '127.0.0.1', port, path: '/', timeout: 1000 }, (response) => {
      response.resume();
      resolve(response.statusCode === 200);
    });
    asking.on('error', () => resolve(false));
    asking.on('timeout', () => asking.destroy());
    asking.end();
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Bridge {
  // Starts the bridge for the board; resolves once the page is served.
  static async start(board, extraOptions = []) {
    const port = await freePort();
    const bridgePort = await freePort();
    const command = [join(binDir, 'bbshost'), '--utf8', '--node', 'auto', '--sysdir', board.dir, '--menu-log', board.file('menu.log'),
      '--system-log', board.file('system.log'), ...extraOptions, join(binDir, 'quorvik.so')];
    const bridge = new Bridge(port, spawn('sh', [join(sourceDir, 'tools/web-caller.sh'), '-p', String(port),
      '-b', String(bridgePort), '--', ...command], { stdio: ['ignore', 'pipe', 'pipe'] }));
    const until = Date.now() + STARTUP_MS;
    while (!(await pageAnswers(port))) {
      if (Date.now() > until || bridge.exited) throw new Error(`the bridge did not start:\n${bridge.output}`);
      await sleep(50);
    }
    return bridge;
  }

  constructor(port, child) {
    this.url = `http://127.0.0.1:${port}/`;
    this.child = child;
    this.output = '';
    this.exited = false;
    this.ended = new Promise((resolve) => child.on('exit', (code) => {
      this.exited = true;
      resolve(code);
    }));
    for (const stream of [child.stdout, child.stderr]) {
      stream.setEncoding('utf8');
      stream.on('data', (text) => { this.output += text; });
    }
  }

  // The exit codes of the sessions that have ended, in order.
  sessionExits() {
    return [...this.output.matchAll(/Child \d+ died with code (\d+)/g)].map((match) => Number(match[1]));
  }

  // Resolves with the exit codes once count sessions have ended; rejects after ms.
  async waitForSessionExits(count, ms = 15000) {
    const until = Date.now() + ms;
    while (this.sessionExits().length < count) {
      if (Date.now() > until) throw new Error(`${this.sessionExits().length} of ${count} sessions ended:\n${this.output}`);
      await sleep(50);
    }
    return this.sessionExits();
  }

  // Stops the bridge and every session; resolves with the script's exit
  // code. (SIGTERM: a shell started with SIGINT ignored, as a program
  // started in the background of a script is, cannot take SIGINT.)
  async stop() {
    if (!this.exited) this.child.kill('SIGTERM');
    return this.ended;
  }
}
