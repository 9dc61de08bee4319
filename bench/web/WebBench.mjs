// node WebBench.mjs BUILD_DIR RUNS: the web caller in headless Chromium on
// the sample board behind the web bridge (tools/web-caller.sh), its first top
// file (PKZ204G.EXE) made a 10 MB file of random bytes.
//   First screen: from opening the page (a new browser context, so nothing
//   is cached) to the module's first screen complete in the page's terminal;
//   the target is under 1 s.
//   Download: from Enter on the first entry to the browser's "completed",
//   side by side with its baseline, sz sending the same file to rz over a
//   loopback TCP socket (each with the socket as its standard input and
//   output), timed from the start of sz to the end of rz, runs taking turns;
//   the target is at least half the baseline's rate. Beside them, bounds:
//   the browser's WebSocket alone (the same 10 MB from a loopback TCP
//   socket through websockify to a page that only counts them), and
//   zmodem.js alone, sz over loopback TCP into its receive session in Node
//   (the same JavaScript engine), fed once as the library takes its input
//   (arrays of numbers, 4 KB at a time) and once as the page's worker feeds
//   it (file data through web/zmodem-fast-receive.js).
// The browser runs without DevTools' network reports: with them, it copies
// every WebSocket frame to the bench as it arrives, which no caller's
// browser does (it halves the rate of the WebSocket alone).
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createConnection, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const build = resolve(process.argv[2] || 'build-bench');
const runs = Number(process.argv[3] || 5);
const SIZE = 10 * 1024 * 1024;
process.env.QV_BIN_DIR = join(build, 'bin');
process.env.QV_SOURCE_DIR = resolve(new URL('../..', import.meta.url).pathname);

const { startChromium } = await import('../../tests/web/support/Chromium.mjs');
const { Bridge, freePort } = await import('../../tests/web/support/Bridge.mjs');

const scratch = mkdtempSync(join(tmpdir(), 'qv-web-bench-'));
const bin = process.env.QV_BIN_DIR;

// The sample board in scratch/bbs, drive C: mapped to it, with the large file.
function makeBoard() {
  const dir = join(scratch, 'bbs');
  process.env.DOSDRIVE_C = dir;
  execFileSync(join(bin, 'make-sample-board'), [join(process.env.QV_SOURCE_DIR, 'samples/board'), dir], { stdio: 'ignore' });
  for (const mode of [['TF'], ['LI', 'ENGLISH']]) {
    execFileSync(join(bin, 'qelutil'), mode, { stdio: 'ignore', env: { ...process.env, PROBOARD: dir } });
  }
  const file = join(dir, 'files/area1/pkz204g.exe');
  writeFileSync(file, randomBytes(SIZE));
  return { dir, file: (name) => join(dir, name), large: file };
}

// sz to rz over a loopback TCP socket; seconds from the start of sz to the
// end of rz.
function szToRz(file, into) {
  return new Promise((resolveRun, reject) => {
    const server = createServer({ pauseOnConnect: true }, (host) => {
      const started = performance.now();
      const receiver = spawn('rz', ['-q', '-y'], { cwd: into, stdio: [host, host, 'ignore'] });
      host.destroy();
      receiver.on('exit', (code) => {
        server.close();
        if (code === 0) resolveRun((performance.now() - started) / 1000);
        else reject(new Error(`rz ended with ${code}`));
      });
      const sender = spawn('sz', ['-q', '--zmodem', file], { stdio: [caller, caller, 'ignore'] });
      caller.destroy();
      sender.on('error', reject);
    });
    let caller;
    server.listen(0, '127.0.0.1', () => {
      caller = createConnection({ host: '127.0.0.1', port: server.address().port });
      caller.pause();
    });
  });
}

const Zmodem = createRequire(import.meta.url)(join(process.env.QV_SOURCE_DIR, 'web/node_modules/zmodem.js/src/zmodem.js'));
createRequire(import.meta.url)(join(process.env.QV_SOURCE_DIR, 'web/zmodem-fast-receive.js')).install(Zmodem);

// sz sending file over a loopback TCP socket to zmodem.js's receive session
// in this process, its input in pieces of 4 KB as arrays of numbers, and
// each read through consumeFileData() first when fast; seconds from the
// start of sz to the file's end.
function szToZmodemJs(file, fast) {
  const { Sentry } = Zmodem;
  const PIECE = 4096;
  return new Promise((resolveRun, reject) => {
    const server = createServer({ pauseOnConnect: true }, (host) => {
      spawn('sz', ['-q', '--zmodem', file], { stdio: [host, host, 'ignore'] }).on('error', reject);
      host.destroy();
    });
    server.listen(0, '127.0.0.1', () => {
      const caller = createConnection({ host: '127.0.0.1', port: server.address().port });
      const started = performance.now();
      const sentry = new Sentry({
        to_terminal: () => {},
        sender: (octets) => caller.write(Uint8Array.from(octets)),
        on_retract: () => {},
        on_detect: (detection) => {
          const session = detection.confirm();
          session.on('offer', (offer) => offer.accept({ on_input: () => {} }).then(() => {
            caller.destroy();
            server.close();
            resolveRun((performance.now() - started) / 1000);
          }));
          session.start();
        },
      });
      caller.on('data', (bytes) => {
        if (fast && sentry.consumeFileData(bytes)) return;
        for (let at = 0; at < bytes.length; at += PIECE) {
          const piece = new Array(Math.min(PIECE, bytes.length - at));
          for (let i = 0; i < piece.length; i++) piece[i] = bytes[at + i];
          sentry.consume(piece);
        }
      });
    });
  });
}

// websockify alone in front of a loopback TCP server that sends the file to
// each connection and keeps it open; resolves with the WebSocket address and
// a stop function.
async function bareWebSocket(file) {
  const bytes = readFileSync(file);
  const source = createServer((socket) => {
    socket.on('error', () => {});
    socket.write(bytes);
  });
  await new Promise((resolveListen) => source.listen(0, '127.0.0.1', resolveListen));
  const port = await freePort();
  const relay = spawn('websockify', [`127.0.0.1:${port}`, `127.0.0.1:${source.address().port}`], { stdio: 'ignore' });
  await new Promise((resolveStart) => setTimeout(resolveStart, 1000));
  return {
    url: `ws://127.0.0.1:${port}/`,
    stop: () => {
      relay.kill('SIGTERM');
      source.close();
    },
  };
}

// Seconds from opening a WebSocket in the page to SIZE bytes received.
function receiveAlone(page, url) {
  return page.evaluate((address, size) => new Promise((resolveReceive, reject) => {
    const socket = new WebSocket(address, ['binary']);
    socket.binaryType = 'arraybuffer';
    const started = performance.now();
    let received = 0;
    socket.onmessage = (event) => {
      received += event.data.byteLength;
      if (received >= size) {
        socket.close();
        resolveReceive((performance.now() - started) / 1000);
      }
    };
    socket.onerror = () => reject(new Error('the WebSocket failed'));
  }), url, SIZE);
}

// A page in a context of its own; its downloads into dir, reported by the
// browser's events.
async function openPage(browser, url, dir) {
  const context = await browser.createBrowserContext();
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: dir, browserContextId: context.id, eventsEnabled: true,
  });
  const completed = new Promise((resolveDownload) => session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') resolveDownload(performance.now());
  }));
  const page = await context.newPage();
  return { context, page, completed };
}

// Seconds from opening the page to the first screen complete: the banner on
// row 1, the highlight on the first entry, and the status line on row 24.
async function firstScreen(page, url) {
  const started = performance.now();
  await page.goto(url);
  await page.waitForFunction(() => {
    const buffer = window.caller?.terminal.buffer.active;
    if (!buffer) return false;
    const text = (y) => buffer.getLine(y).translateToString(true);
    return text(0).startsWith('Velmorant') && !buffer.getLine(2).getCell(1).isBgDefault() && text(23).length > 60;
  }, { polling: 5 });
  return (performance.now() - started) / 1000;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rate = (seconds) => (SIZE / seconds / 1e6).toFixed(1);

const board = makeBoard();
const bridge = await Bridge.start(board);
const browser = await startChromium({ networkEnabled: false });
const bare = await bareWebSocket(board.large);
const screens = [];
const baseline = [];
const browserRuns = [];
const ceiling = [];
const zmodemJs = [];
const pageReceive = [];
try {
  for (let run = 0; run < runs; run++) {
    const into = join(scratch, `rz-${run}`);
    mkdirSync(into);
    baseline.push(await szToRz(board.large, into));

    const downloads = join(scratch, `browser-${run}`);
    mkdirSync(downloads);
    const { context, page, completed } = await openPage(browser, bridge.url, downloads);
    screens.push(await firstScreen(page, bridge.url));
    await page.focus('.xterm-helper-textarea');
    await new Promise((resolveQuiet) => setTimeout(resolveQuiet, 300));
    const started = performance.now();
    await page.keyboard.press('Enter');
    browserRuns.push(((await completed) - started) / 1000);
    ceiling.push(await receiveAlone(page, bare.url));
    zmodemJs.push(await szToZmodemJs(board.large, false));
    pageReceive.push(await szToZmodemJs(board.large, true));
    await context.close();
  }
} finally {
  bare.stop();
  await browser.close();
  await bridge.stop();
  rmSync(scratch, { recursive: true, force: true });
}

console.log(`first screen, ${runs} page openings: median ${(median(screens) * 1000).toFixed(0)} ms, ` +
  `slowest ${(Math.max(...screens) * 1000).toFixed(0)} ms (target: under 1000 ms)`);
// A line of the table: the runs' median time and rate, and beside the
// baseline's, the ratio of the rates.
const line = (name, times, after = '') => console.log(`${name.padEnd(30)} median ${median(times).toFixed(3)} s  ` +
  `${rate(median(times)).padStart(5)} MB/s` + (times === baseline ? '' : `  ratio of rates ${(median(baseline) / median(times)).toFixed(3)}`) + after);
line('sz to rz over loopback', baseline);
line('download in the browser', browserRuns, ' (target: at least 0.5)');
line("the browser's WebSocket alone", ceiling);
line("zmodem.js's own receive, Node", zmodemJs);
line("the page's receive, Node", pageReceive);
