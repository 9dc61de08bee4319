// A sender that opens a Zmodem transfer and then sends nothing more of it (a
// stand-in for sz that dies after its opening): the page gives the transfer
// up after the stall time that the test sets, says so, and the terminal
// shows what the board sent meanwhile, the module's screen, and takes keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { webTest } from './support/WebTest.mjs';

// printf sends the opening that sz sends ("rz", CR, the ZRQINIT header) and
// ends; the files that the host adds as its arguments are left unused.
const OPENING_ONLY = 'Z=printf rz\\r**\\030B00000000000000\\r\\212\\021';

const web = webTest({ hostOptions: ['--protocol-command', OPENING_ONLY], query: '?stall=1' });

test('a transfer that stalls is given up, and the screen and keys come back', async () => {
  const caller = await web.openOnFirstScreen();
  await caller.press('Enter');
  assert.match(await caller.waitForTransferLine((line) => line.startsWith('The transfer failed')),
    /the board stopped sending/);
  await caller.waitForScreen(web.board.recordedScreens('\r').beforeEsc);
  await caller.press('ArrowDown');
  await caller.waitForScreen(web.board.recordedScreens('\r\x1b[B').beforeEsc);
  assert.equal(caller.hasSaved('ALLBYTES.BIN'), false);
});
