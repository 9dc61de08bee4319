// The board's terminal: xterm.js at the PC's 80 x 25 cells, in its 16
// colours and the page's font, as large as the window lets it be.
import { Terminal } from './xterm.mjs';

export const COLUMNS = 80;
export const ROWS = 25;

// The PC's 16 colours in the terminal's order (ANSI colour 1 is red, the
// PC's 4); black is black, and so is the background.
const PC_THEME = {
  foreground: '#aaaaaa',
  background: '#000000',
  cursor: '#aaaaaa',
  cursorAccent: '#000000',
  selectionBackground: '#5555ff',
  selectionForeground: '#ffffff',
  black: '#000000',
  red: '#aa0000',
  green: '#00aa00',
  yellow: '#aa5500',
  blue: '#0000aa',
  magenta: '#aa00aa',
  cyan: '#00aaaa',
  white: '#aaaaaa',
  brightBlack: '#555555',
  brightRed: '#ff5555',
  brightGreen: '#55ff55',
  brightYellow: '#ffff55',
  brightBlue: '#5555ff',
  brightMagenta: '#ff55ff',
  brightCyan: '#55ffff',
  brightWhite: '#ffffff',
};

const FONT_FAMILY = '"Quorvik Mono", monospace';
// The font's cell in ems (advance width and xterm.js's line height).
const CELL_WIDTH_EM = 0.602;
const CELL_HEIGHT_EM = 1.17;

// The largest whole font size at which 80 x 25 cells fit the window, with
// room for the lines below the screen.
function fittingFontSize() {
  const lines = document.getElementById('lines');
  const width = window.innerWidth / (COLUMNS * CELL_WIDTH_EM);
  const height = (window.innerHeight - lines.offsetHeight) / (ROWS * CELL_HEIGHT_EM);
  return Math.max(8, Math.min(32, Math.floor(Math.min(width, height))));
}

// A terminal of the PC's size and colours: bright is a colour, not a heavier
// face; no scrollback, since the board paints whole screens.
export function openTerminal(element) {
  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    theme: PC_THEME,
    fontFamily: FONT_FAMILY,
    fontSize: fittingFontSize(),
    fontWeight: 'normal',
    fontWeightBold: 'normal',
    drawBoldTextInBrightColors: true,
    minimumContrastRatio: 1,
    scrollback: 0,
    cursorBlink: false,
    cursorStyle: 'block',
  });
  terminal.open(element);
  window.addEventListener('resize', () => {
    terminal.options.fontSize = fittingFontSize();
  });
  terminal.focus();
  return terminal;
}
