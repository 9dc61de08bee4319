// A board of the test's own, made by web-test-board in a scratch directory
// (its top files ALLBYTES.BIN, CRNUL.TXT and LARGE.DAT in area 1, then
// numbered entries), and the screens that the recording binding draws on it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const tool = process.env.QV_WEB_TEST_BOARD;

export class TestBoard {
  constructor() {
    this.dir = mkdtempSync(join(tmpdir(), 'qv-web-board-'));
    execFileSync(tool, ['make', this.dir], { stdio: ['ignore', 'ignore', 'inherit'] });
  }

  file(name) {
    return join(this.dir, name);
  }

  // The bytes of a file of area 1.
  areaFile(name) {
    return readFileSync(join(this.dir, 'files', name));
  }

  // { beforeEsc, atEnd }: the recording binding's screen when the module
  // waits for the key after keys, and after the Esc that follows; each 25
  // rows of 80 [glyph, attribute] cells.
  recordedScreens(keys) {
    return JSON.parse(execFileSync(tool, ['screens', this.dir, keys], { encoding: 'utf8', maxBuffer: 1 << 24 }));
  }

  // The module's list files left behind (TOPFILES.<node>).
  listFiles() {
    return readdirSync(this.dir).filter((name) => name.startsWith('TOPFILES.') && name !== 'TOPFILES.IDX');
  }

  remove() {
    rmSync(this.dir, { recursive: true, force: true });
  }
}
