// Debian's chromium (or the browser that QV_CHROMIUM names) started headless
// through puppeteer-core from web/node_modules, with a fresh profile and the
// flags a closed machine needs; a test that cannot start it at all is
// skipped with the reason (exit code SKIP, which CTest reports as skipped).
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

export const SKIP = 77;
export const sourceDir = process.env.QV_SOURCE_DIR;
export const webDir = join(sourceDir, 'web');

const NAMES = ['chromium', 'chromium-browser', 'google-chrome-stable', 'google-chrome'];

// The browser's path: QV_CHROMIUM, else the first of the usual names on PATH;
// null when there is none.
export function findChromium() {
  if (process.env.QV_CHROMIUM) return process.env.QV_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of NAMES) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

function puppeteer() {
  try {
    return createRequire(join(webDir, 'package.json'))('puppeteer-core');
  } catch (error) {
    throw new Error(`puppeteer-core is not installed in ${webDir}/node_modules (make web installs it): ${error.message}`);
  }
}

// Without these the browser reaches out to the network at start, which a
// closed machine refuses, many times over. The sandbox will not start as
// root, so only root goes without it.
function chromiumFlags() {
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return flags;
}

// A started browser, with close() that also removes its profile. Exits the
// process with SKIP when no browser can be started. options go to
// puppeteer's launch.
export async function startChromium(options = {}) {
  const executablePath = findChromium();
  if (!executablePath) skip('no Chromium on PATH (make deps installs Debian\'s chromium; QV_CHROMIUM names another)');
  const launcher = puppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'qv-chromium-'));
  let browser;
  try {
    browser = await launcher.launch({ executablePath, headless: true, userDataDir: profile, args: chromiumFlags(), ...options });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    skip(`Chromium (${executablePath}) cannot start: ${error.message.split('\n')[0]}`);
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(SKIP);
}
