// The web caller's first screen: what the page's terminal holds equals, cell
// by cell, what the recording binding draws (the title rule, the highlight
// on the first entry, every colour); every cell is painted in its PC colour,
// black as black; a screenshot is kept for a person to look at. The page's
// scripts leave one global of their own, caller, which the tests read.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { outputDir, webTest } from './support/WebTest.mjs';

const web = webTest();

test('the first screen is the one the recording binding draws, cell by cell', async () => {
  const expected = web.board.recordedScreens('').beforeEsc;
  const caller = await web.openPage();
  await caller.waitForScreen(expected);
  const screenshot = join(outputDir, 'first-screen.png');
  await caller.screenshot(screenshot);
  console.log(`screenshot of the first screen: ${screenshot}`);

  const screen = await caller.screen();
  assert.match(screen[1].map(([glyph]) => glyph).join(''), /^─{20,}/, 'the title rule');
  const highlight = screen[2][1][1];
  assert.notEqual(highlight, screen[3][1][1], 'the first entry is highlighted, the second is not');
  assert.deepEqual(caller.errors, []);
});

test('every cell is painted in the PC colour of its background, on the first screen and after Down', async () => {
  const caller = await web.openOnFirstScreen();
  assert.deepEqual(await caller.wronglyPainted(web.board.recordedScreens('').beforeEsc), []);
  await caller.press('ArrowDown');
  const afterDown = web.board.recordedScreens('\x1b[B').beforeEsc;
  await caller.waitForScreen(afterDown);
  assert.deepEqual(await caller.wronglyPainted(afterDown), []);
});

test('the page\'s scripts leave one global of their own, caller', async () => {
  const caller = await web.openOnFirstScreen();
  // Runs in the page: the names of its window that a blank frame's lacks,
  // but for the bindings of the tests' own driver (puppeteer's query
  // helpers).
  const added = await caller.page.evaluate(() => {
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    const blank = new Set(Object.getOwnPropertyNames(frame.contentWindow));
    frame.remove();
    return Object.getOwnPropertyNames(window).filter(
      (name) => !blank.has(name) && !/^(puppeteer_)?__ariaQuerySelector/.test(name));
  });
  assert.deepEqual(added, ['caller']);
});
