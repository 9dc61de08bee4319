// What every browser test sets up: the browser (or the skip), a board of its
// own with the bridge on it, and scratch download directories; all taken
// down again after the file's tests.
import { after, before } from 'node:test';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Bridge } from './Bridge.mjs';
import { CallerPage } from './CallerPage.mjs';
import { startChromium } from './Chromium.mjs';
import { TestBoard } from './TestBoard.mjs';

export const outputDir = process.env.QV_TEST_OUTPUT || tmpdir();

// The set-up of one test file; its fields are there once before() has run.
// hostOptions go to every bbshost; query follows the page's address.
export function webTest({ hostOptions = [], query = '' } = {}) {
  const setUp = { browser: null, board: null, bridge: null, scratch: null };
  const pages = [];
  before(async () => {
    mkdirSync(outputDir, { recursive: true });
    setUp.browser = await startChromium();
    setUp.board = new TestBoard();
    setUp.bridge = await Bridge.start(setUp.board, hostOptions);
    setUp.scratch = mkdtempSync(join(tmpdir(), 'qv-web-downloads-'));
  });
  after(async () => {
    for (const page of pages) await page.close().catch(() => {});
    if (setUp.bridge) await setUp.bridge.stop();
    if (setUp.browser) await setUp.browser.close();
    setUp.board?.remove();
    if (setUp.scratch) rmSync(setUp.scratch, { recursive: true, force: true });
  });
  // A caller's page on the bridge with a download directory of its own.
  setUp.openPage = async () => {
    const downloads = join(setUp.scratch, String(pages.length + 1));
    mkdirSync(downloads);
    const page = await CallerPage.open(setUp.browser, setUp.bridge.url + query, downloads);
    pages.push(page);
    return page;
  };
  // The same, once it shows the module's first screen.
  setUp.openOnFirstScreen = async () => {
    const page = await setUp.openPage();
    await page.waitForScreen(setUp.board.recordedScreens('').beforeEsc);
    return page;
  };
  return setUp;
}
