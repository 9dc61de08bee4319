// The caller's page in the browser, each in a browser context of its own
// with its own download directory: keys pressed as a person presses them,
// the screen read cell by cell from the terminal's buffer through xterm.js's
// buffer API as PC cells ([glyph, attribute], as the recording binding
// keeps them), the lines below the screen, the frames the page sent and the
// files the browser saved.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page: the terminal's 25 x 80 cells as [glyph, PC attribute].
// Colours come as xterm.js numbers in ANSI order (red is 1); bold turns a
// colour of 0 to 7 bright, as the page's terminal draws it.
function readCells() {
  const PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7];
  const buffer = window.caller.terminal.buffer.active;
  const rows = [];
  for (let y = 0; y < 25; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    const row = [];
    for (let x = 0; x < 80; x++) {
      const cell = line.getCell(x);
      let foreground = 7;
      if (cell.isFgPalette()) {
        const colour = cell.getFgColor();
        foreground = PC_OF_ANSI[colour & 7] | (colour & 8);
      }
      if (cell.isBold()) foreground |= 8;
      const background = cell.isBgPalette() ? PC_OF_ANSI[cell.getBgColor() & 7] : 0;
      const blink = cell.isBlink() ? 0x80 : 0;
      row.push([cell.getChars() || ' ', blink | (background << 4) | foreground]);
    }
    rows.push(row);
  }
  return rows;
}

// The PC's 16 colours, as the caller's browser must paint them.
const PC_RGB = ['rgb(0, 0, 0)', 'rgb(0, 0, 170)', 'rgb(0, 170, 0)', 'rgb(0, 170, 170)', 'rgb(170, 0, 0)',
  'rgb(170, 0, 170)', 'rgb(170, 85, 0)', 'rgb(170, 170, 170)', 'rgb(85, 85, 85)', 'rgb(85, 85, 255)',
  'rgb(85, 255, 85)', 'rgb(85, 255, 255)', 'rgb(255, 85, 85)', 'rgb(255, 85, 255)', 'rgb(255, 255, 85)',
  'rgb(255, 255, 255)'];

// Runs in the page: the colour painted behind each cell: that of the text
// layer's piece of the row that draws the cell, or, where it has none of its
// own, the terminal's; the cursor's cell left out (it is drawn over the cell).
function paintedBackgrounds() {
  const transparent = 'rgba(0, 0, 0, 0)';
  const own = (element) => getComputedStyle(element).backgroundColor;
  const screen = document.querySelector('.xterm-screen');
  const behind = own(document.querySelector('.xterm-viewport')) === transparent ? own(document.body) : own(document.querySelector('.xterm-viewport'));
  const buffer = window.caller.terminal.buffer.active;
  return [...screen.querySelector('.xterm-rows').children].map((line, y) => {
    const row = [];
    for (const piece of line.childNodes) {
      const colour = piece.nodeType === Node.ELEMENT_NODE && own(piece) !== transparent ? own(piece) : behind;
      for (let i = 0; i < piece.textContent.length; i++) row.push(colour);
    }
    while (row.length < 80) row.push(behind);
    if (y === buffer.cursorY) row[buffer.cursorX] = null;
    return row;
  });
}

// A screen as a person reads it: each row's text, then its attributes in hex.
export function picture(screen) {
  return screen.map((row, y) => {
    const text = row.map(([glyph]) => glyph).join('');
    const attributes = row.map(([, attribute]) => attribute.toString(16).padStart(2, '0')).join('');
    return `${String(y + 1).padStart(2)} |${text}|\n   ${attributes}`;
  }).join('\n');
}

// A screen as it looks: the foreground colour of a blank cell shows nowhere
// (a terminal clears in the background colour alone), so it is left out.
export function asSeen(screen) {
  return screen.map((row) => row.map(([glyph, attribute]) =>
    [glyph, glyph === ' ' || glyph === '\u00a0' ? attribute & 0xf0 : attribute]));
}

const sameScreen = (a, b) => JSON.stringify(asSeen(a)) === JSON.stringify(asSeen(b));

export class CallerPage {
  // Opens the page on the bridge's address, its downloads going to
  // downloadDir; resolves once the terminal is there and has the focus.
  static async open(browser, url, downloadDir) {
    const context = await browser.createBrowserContext();
    const browserSession = await browser.target().createCDPSession();
    await browserSession.send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: downloadDir, browserContextId: context.id,
    });
    const page = await context.newPage();
    const caller = new CallerPage(context, page, downloadDir);
    const session = await page.createCDPSession();
    caller.session = session;
    await session.send('Network.enable');
    session.on('Network.webSocketFrameSent', ({ response }) => caller.sentOpcodes.push(response.opcode));
    page.on('pageerror', (error) => caller.errors.push(error.message));
    await page.setViewport({ width: 1024, height: 660 });
    await page.goto(url);
    await page.waitForFunction(() => window.caller !== undefined);
    await page.focus('.xterm-helper-textarea');
    return caller;
  }

  constructor(context, page, downloadDir) {
    this.context = context;
    this.page = page;
    this.downloadDir = downloadDir;
    this.sentOpcodes = [];
    this.errors = [];
  }

  screen() {
    return this.page.evaluate(readCells);
  }

  // Resolves once the screen looks as the expected one; throws with both
  // pictures after ms.
  async waitForScreen(expected, ms = 10000) {
    const until = Date.now() + ms;
    let shown = await this.screen();
    while (!sameScreen(shown, expected)) {
      if (Date.now() > until) {
        throw new Error(`the page shows:\n${picture(asSeen(shown))}\nthe recording binding drew:\n${picture(asSeen(expected))}`);
      }
      await sleep(50);
      shown = await this.screen();
    }
  }

  // The cells whose painted background is not the PC colour of the
  // background of the expected screen's cell, as "row R column C: painted,
  // not wanted".
  // The terminal paints what its buffer holds at its next animation frame,
  // so the look waits for two frames.
  async wronglyPainted(expected) {
    await this.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const painted = await this.page.evaluate(paintedBackgrounds);
    const wrong = [];
    painted.forEach((row, y) => row.forEach((colour, x) => {
      const wanted = PC_RGB[(expected[y][x][1] >> 4) & 7];
      if (colour !== null && colour !== wanted) wrong.push(`row ${y + 1} column ${x + 1}: ${colour}, not ${wanted}`);
    }));
    return wrong;
  }

  // The page's processor runs that many times slower (1: full speed).
  async slowDown(rate) {
    await this.session.send('Emulation.setCPUThrottlingRate', { rate });
  }

  async press(key) {
    await this.page.keyboard.press(key);
  }

  // The text of the transfer's line and of the connection's line.
  transferLine() {
    return this.page.$eval('#progress', (element) => element.textContent);
  }

  connectionLine() {
    return this.page.$eval('#connection', (element) => element.textContent);
  }

  // Resolves with the transfer line once it satisfies the test; throws after ms.
  async waitForTransferLine(test, ms = 15000) {
    const until = Date.now() + ms;
    let line = await this.transferLine();
    while (!test(line)) {
      if (Date.now() > until) throw new Error(`the transfer line says: ${line}`);
      await sleep(20);
      line = await this.transferLine();
    }
    return line;
  }

  // Resolves with the names of the files saved, once they are those names
  // and none is still being written; throws after ms.
  async waitForDownloads(names, ms = 15000) {
    const until = Date.now() + ms;
    const wanted = [...names].sort().join('/');
    for (;;) {
      const saved = readdirSync(this.downloadDir).sort();
      if (saved.join('/') === wanted) return saved;
      if (Date.now() > until) throw new Error(`saved: ${saved.join(', ') || 'nothing'}; wanted: ${wanted}`);
      await sleep(50);
    }
  }

  saved(name) {
    return readFileSync(join(this.downloadDir, name));
  }

  hasSaved(name) {
    return existsSync(join(this.downloadDir, name));
  }

  screenshot(path) {
    return this.page.screenshot({ path });
  }

  // Closes the tab, as a caller does.
  async close() {
    await this.page.close();
    await this.context.close();
  }
}
