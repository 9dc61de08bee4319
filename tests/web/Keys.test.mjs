// Keys in the web caller act as they do over telnet: after each key the
// page's screen is the recording binding's for the keys so far; Esc ends the
// session (exit code 0) on the module's last screen. Every frame the page
// sends is a binary one (the bridge refuses text frames). The cursor stays
// out of sight while the module draws, and the page's own cursor sequences
// never go inside a sequence of the board's cut by a pause on the line; the
// handlers that do it are a terminal addon, gone when it is disposed.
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

// Runs in the page: from now on, each time the terminal's rows change, how
// row 24 looks (its text and colours, the cursor left out) and whether the
// cursor is drawn.
function recordDrawing() {
  window.drawn = [];
  const rows = document.querySelector('.xterm-rows');
  const look = (row) => [...row.childNodes].map((piece) => {
    const colours = piece.className ? piece.className.replace(/xterm-cursor\S*/g, '').trim() : '';
    return [...piece.textContent].map((glyph) => `${colours}:${glyph}`).join('|');
  }).join('|');
  new MutationObserver(() => window.drawn.push({
    row24: look(rows.children[23]),
    cursor: rows.querySelector('.xterm-cursor') !== null,
  })).observe(rows, { childList: true, subtree: true, characterData: true, attributes: true });
}

test('the cursor is out of sight while the module draws, and back when it waits', async () => {
  const caller = await web.openOnFirstScreen();
  await caller.page.waitForSelector('.xterm-rows .xterm-cursor');
  await caller.page.evaluate(recordDrawing);
  // After Esc the module shows its credit on row 24 in five colours, 125 ms
  // apart: output in pieces, with the cursor after each.
  const ended = web.bridge.sessionExits().length;
  await caller.press('Escape');
  await web.bridge.waitForSessionExits(ended + 1);
  await caller.page.waitForSelector('.xterm-rows .xterm-cursor');
  const drawn = await caller.page.evaluate(() => window.drawn);
  // The drawing: up to the frame after the last that looks other than the end.
  const end = drawn[drawn.length - 1].row24;
  const lastOther = drawn.map((frame) => frame.row24 !== end).lastIndexOf(true);
  const drawing = drawn.slice(0, lastOther + 2);
  assert.ok(new Set(drawing.map((frame) => frame.row24)).size >= 3, 'the credit is drawn in steps');
  assert.equal(drawing.filter((frame) => frame.cursor).length, 0, 'frames of the drawing with the cursor shown');
});

// Colours, box characters of three bytes in UTF-8, a string sequence ended
// by BEL and a character set designation: all that a pause may cut.
const SAMPLE = '\x1b[H\x1b[2J\x1b[1;33;44m\u2554\u2550 top \u2550\u2557\x1b[0;36m \u2591\u2592\u2593 ' +
  '\x1b]0;Quorvik\x07\x1b(Bend\x1b[0m';

test('output cut at any byte, the line quiet at the cut, shows as if it came whole', async () => {
  const caller = await web.openOnFirstScreen();
  // Runs in the page: writes the pieces as the worker hands them over, the
  // line going quiet (the cursor's timer) after each but the last.
  const show = (pieces) => caller.page.evaluate(async (parts) => {
    const { link, terminal } = window.caller;
    for (const [i, part] of parts.entries()) {
      link.cursor.write(new Uint8Array(part));
      await new Promise((resolve) => terminal.write('', resolve));
      if (i < parts.length - 1) link.cursor.quiet();
    }
  }, pieces);
  const bytes = [...Buffer.from(SAMPLE, 'utf8')];
  await show([bytes]);
  const whole = (await caller.screen())[0];
  for (let cut = 1; cut < bytes.length; cut++) {
    await show([bytes.slice(0, cut), bytes.slice(cut)]);
    assert.deepEqual((await caller.screen())[0], whole, `cut after byte ${cut}`);
  }
});

test('the cursor\'s handlers are an addon of the terminal, gone with its dispose', async () => {
  const caller = await web.openOnFirstScreen();
  // Runs in the page: whether the board's hiding of the cursor still counts
  // with the addon disposed, and whether it counts again once reloaded.
  const counted = await caller.page.evaluate(async () => {
    const { link, terminal } = window.caller;
    const written = (text) => new Promise((resolve) => terminal.write(text, resolve));
    const cursor = link.cursor;
    cursor.dispose();
    await written('\x1b[?25l');
    const whileDisposed = cursor.boardShows === false;
    await written('\x1b[?25h');
    terminal.loadAddon(cursor);
    await written('\x1b[?25l');
    const reloaded = cursor.boardShows === false;
    await written('\x1b[?25h');
    return { whileDisposed, reloaded };
  });
  assert.deepEqual(counted, { whileDisposed: false, reloaded: true });
});
