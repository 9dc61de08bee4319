// A caller who closes the tab is a lost carrier to the host: in the middle
// of the screen and in the middle of a transfer the session ends with exit
// code 3, leaves no list file behind and no transfer program running.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { webTest } from './support/WebTest.mjs';

const web = webTest();

// The processes whose command line names a file under dir.
function programsOn(dir) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const argv = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
      if (argv.slice(1).some((argument) => argument.startsWith(dir))) found.push(`${pid}: ${argv.join(' ')}`);
    } catch {
      // it has ended meanwhile
    }
  }
  return found;
}

async function closeAndExpectLostCarrier(caller) {
  const ended = web.bridge.sessionExits().length;
  await caller.close();
  assert.deepEqual((await web.bridge.waitForSessionExits(ended + 1)).slice(ended), [3]);
  assert.deepEqual(web.board.listFiles(), []);
  assert.deepEqual(programsOn(web.board.file('files')), []);
}

test('closing the tab in the middle of the screen is a lost carrier', async () => {
  const caller = await web.openOnFirstScreen();
  await caller.press('Space');
  await caller.waitForScreen(web.board.recordedScreens(' ').beforeEsc);
  await closeAndExpectLostCarrier(caller);
});

test('closing the tab in the middle of a transfer is a lost carrier', async () => {
  const caller = await web.openOnFirstScreen();
  for (const key of ['ArrowDown', 'ArrowDown', 'Space']) await caller.press(key);
  await caller.waitForScreen(web.board.recordedScreens('\x1b[B\x1b[B ').beforeEsc);
  await caller.slowDown(20);  // a slow caller: the transfer is still running when the tab closes
  await caller.press('g');
  await caller.waitForTransferLine((line) => /^LARGE\.DAT: [1-9]/.test(line));
  assert.equal(web.board.listFiles().length, 1, 'the list file exists while the transfer runs');
  assert.equal(programsOn(web.board.file('files')).length, 1, 'the sender runs');
  await closeAndExpectLostCarrier(caller);
});
