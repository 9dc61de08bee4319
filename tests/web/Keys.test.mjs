// Keys in the web caller act as they do over telnet: after each key the
// page's screen is the recording binding's for the keys so far; Esc ends the
// session (exit code 0) on the module's last screen. Every frame the page
// sends is a binary one (the bridge refuses text frames).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { webTest } from './support/WebTest.mjs';

const web = webTest();

// Each key as the browser gets it, and the bytes a terminal sends for it.
const STEPS = [
  { key: 'ArrowDown', bytes: '\x1b[B' },
  { key: 'Space', bytes: ' ' },
  { key: 'ArrowRight', bytes: '\x1b[C' },  // the next page
  { key: 'Space', bytes: ' ' },
  { key: 'ArrowLeft', bytes: '\x1b[D' },  // back to the first page
];

test('Down, Space, page Right and Esc act as over telnet', async () => {
  const caller = await web.openOnFirstScreen();
  let keys = '';
  for (const step of STEPS) {
    await caller.press(step.key);
    keys += step.bytes;
    await caller.waitForScreen(web.board.recordedScreens(keys).beforeEsc);
  }
  const ended = web.bridge.sessionExits().length;
  await caller.press('Escape');
  assert.deepEqual((await web.bridge.waitForSessionExits(ended + 1)).slice(ended), [0]);
  await caller.waitForScreen(web.board.recordedScreens(keys).atEnd);
  assert.match(await caller.connectionLine(), /closed/);

  assert.ok(caller.sentOpcodes.length >= STEPS.length + 1, `frames sent: ${caller.sentOpcodes.length}`);
  assert.deepEqual(caller.sentOpcodes.filter((opcode) => opcode !== 2), [], 'only binary frames');
  assert.deepEqual(caller.errors, []);
});
