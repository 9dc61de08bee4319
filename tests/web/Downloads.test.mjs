// Downloads in the web caller: the host's Zmodem sender starts, the page
// receives each file and the browser saves it under its own name, byte for
// byte the board's (0xFF, CR NUL and Ctrl-X inside); then the terminal has
// the stream again and shows the module's screen. Cancel (or Esc) stops a
// transfer and saves nothing of it; two callers download at the same time.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { webTest } from './support/WebTest.mjs';

const web = webTest();

// Presses the keys, and waits for the screen that the recording binding
// draws after the bytes they send.
async function pressFor(caller, keys, sent) {
  for (const key of keys) await caller.press(key);
  await caller.waitForScreen(web.board.recordedScreens(sent).beforeEsc);
}

// The third entry, LARGE.DAT (24 MB), highlighted.
const TO_LARGE = [['ArrowDown', 'ArrowDown'], '\x1b[B\x1b[B'];

async function expectSavedAsOnTheBoard(caller, names) {
  await caller.waitForDownloads(names);
  for (const name of names) {
    assert.ok(caller.saved(name).equals(web.board.areaFile(name)), `${name} is saved as the board has it`);
  }
}

test('Enter downloads the highlighted file, and the screen comes back', async () => {
  const caller = await web.openOnFirstScreen();
  await caller.press('Enter');
  await expectSavedAsOnTheBoard(caller, ['ALLBYTES.BIN']);
  assert.match(await caller.waitForTransferLine((line) => line.startsWith('Received')), /ALLBYTES\.BIN/);
  await caller.waitForScreen(web.board.recordedScreens('\r').beforeEsc);
  assert.deepEqual(caller.errors, []);
});

test('g downloads the tagged files', async () => {
  const caller = await web.openOnFirstScreen();
  await pressFor(caller, ['Space', 'Space'], '  ');
  await caller.press('g');
  await expectSavedAsOnTheBoard(caller, ['ALLBYTES.BIN', 'CRNUL.TXT']);
  await caller.waitForScreen(web.board.recordedScreens('  g').beforeEsc);
  assert.match(await caller.transferLine(), /^Received 2 files/);
  assert.deepEqual(web.board.listFiles(), []);
});

test('a file of many megabytes is saved as the board has it', async () => {
  const caller = await web.openOnFirstScreen();
  await pressFor(caller, ...TO_LARGE);
  await caller.press('Enter');
  await expectSavedAsOnTheBoard(caller, ['LARGE.DAT']);
  assert.match(await caller.waitForTransferLine((line) => line.startsWith('Received')), /LARGE\.DAT/);
  assert.deepEqual(caller.errors, []);
});

// The caller's two ways to cancel a transfer.
const CANCELS = [
  { way: 'the Cancel button', cancel: (caller) => caller.page.click('#cancel') },
  { way: 'Esc', cancel: (caller) => caller.press('Escape') },
];

for (const { way, cancel } of CANCELS) {
  test(`${way} stops a transfer, saves nothing of it, and gives the screen and the keys back`, async () => {
    const caller = await web.openOnFirstScreen();
    await pressFor(caller, ...TO_LARGE);
    // A slow caller: the transfer is still running when it is cancelled.
    await caller.slowDown(20);
    await caller.press('Enter');
    await caller.waitForTransferLine((line) => /^LARGE\.DAT: [1-9]/.test(line));
    await cancel(caller);
    await caller.slowDown(1);
    assert.match(await caller.waitForTransferLine((line) => line.startsWith('Cancelled')), /0 files saved/);
    await caller.waitForScreen(web.board.recordedScreens('\x1b[B\x1b[B\r').beforeEsc);
    assert.equal(caller.hasSaved('LARGE.DAT'), false);
    await caller.press('ArrowUp');
    await caller.waitForScreen(web.board.recordedScreens('\x1b[B\x1b[B\r\x1b[A').beforeEsc);
  });
}

test('two callers download at the same time, each its own file', async () => {
  const first = await web.openOnFirstScreen();
  const second = await web.openOnFirstScreen();
  await second.press('ArrowDown');
  await second.waitForScreen(web.board.recordedScreens('\x1b[B').beforeEsc);
  await Promise.all([first.press('Enter'), second.press('Enter')]);
  await expectSavedAsOnTheBoard(first, ['ALLBYTES.BIN']);
  await expectSavedAsOnTheBoard(second, ['CRNUL.TXT']);
});
