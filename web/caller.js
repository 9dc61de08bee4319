// The web caller: the board's 80 x 25 screen in a terminal (xterm.js) on a
// WebSocket to the board's bridge, and the Zmodem downloads that the board
// starts received in the browser and saved under their own names. The
// board's output goes through zmodem-worker.js, which hands back the text for
// the terminal and the files. An ES module, as are the ones it imports; the
// page's one global is window.caller, the terminal and the connection, which
// the tests read.
import { BoardLink } from './board-link.js';
import { openTerminal } from './pc-terminal.js';

// The font is loaded before the terminal measures its cells.
document.fonts.load('16px "Quorvik Mono"').finally(() => {
  const terminal = openTerminal(document.getElementById('screen'));
  window.caller = { terminal, link: new BoardLink(terminal) };
});
