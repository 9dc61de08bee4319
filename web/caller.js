// The web caller: the board's 80 x 25 screen in a terminal (xterm.js) on a
// WebSocket to the board's bridge, and the Zmodem downloads that the board
// starts received in the browser and saved under their own names. The
// board's output goes through zmodem-worker.js, which hands back the text for
// the terminal and the files. Everything goes out as binary frames: the
// bridge takes no text frames.
'use strict';

(function () {
  const COLUMNS = 80;
  const ROWS = 25;
  // The cursor comes back this long after the last output.
  const CURSOR_QUIET_MS = 250;
  // A saved file's address is kept this long for the browser to read it.
  const SAVED_URL_MS = 60000;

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
  function openTerminal(element) {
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

  const ESC = 0x1b;
  const BEL = 0x07;
  // How far back a cut sequence is looked for.
  const TAIL = 64;

  // True when the escape sequence that begins at bytes[at] (ESC) is complete
  // within bytes: a control sequence up to its final byte, a string (OSC,
  // DCS, PM, APC, SOS) up to BEL (ESC \ ends it as an escape sequence of its
  // own), any other up to its final byte.
  function escapeComplete(bytes, at) {
    const kind = bytes[at + 1];
    if (kind === undefined) return false;
    if (kind === 0x5b) {  // CSI
      for (let i = at + 2; i < bytes.length; i++) if (bytes[i] >= 0x40 && bytes[i] <= 0x7e) return true;
      return false;
    }
    if ([0x5d, 0x50, 0x5e, 0x5f, 0x58].includes(kind)) return bytes.indexOf(BEL, at + 2) >= 0;
    for (let i = at + 1; i < bytes.length; i++) if (bytes[i] >= 0x30) return true;
    return false;
  }

  // True when bytes do not end inside a UTF-8 character.
  function utf8Complete(bytes) {
    let continuations = 0;
    let at = bytes.length - 1;
    while (at >= 0 && continuations < 3 && (bytes[at] & 0xc0) === 0x80) {
      continuations += 1;
      at -= 1;
    }
    if (at < 0) return true;
    const lead = bytes[at];
    const length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return length === 1 ? continuations === 0 : continuations + 1 === length;
  }

  // True when the board's output so far (its last bytes) ends where a
  // sequence of the page's own may go in: not inside an escape sequence, nor
  // inside a UTF-8 character.
  function endsCleanly(tail) {
    const lastEsc = tail.lastIndexOf(ESC);
    return utf8Complete(tail) && (lastEsc < 0 || escapeComplete(tail, lastEsc));
  }

  // Keeps the cursor out of sight while output arrives, and shows it where
  // the output left it once the line has been quiet for a moment, unless the
  // board itself has hidden it. The page's own show and hide go in only
  // where the board's output is not cut inside a sequence, and are told
  // apart from the board's by counting them through the parser, which meets
  // everything in the order written.
  class CursorWhileDrawing {
    constructor(terminal) {
      this.terminal = terminal;
      this.boardShows = true;
      this.hidden = false;
      this.timer = 0;
      this.tail = new Uint8Array(0);
      this.own = { h: 0, l: 0 };
      for (const final of ['h', 'l']) {
        terminal.parser.registerCsiHandler({ prefix: '?', final }, (params) => {
          if (params.includes(25)) {
            if (this.own[final] > 0) {
              this.own[final] -= 1;
            } else {
              this.boardShows = final === 'h';
            }
          }
          return false;  // the terminal acts on it as usual
        });
      }
    }

    // Writes a piece of the board's output, the cursor hidden before it.
    write(bytes) {
      if (!this.hidden && endsCleanly(this.tail)) {
        this.hidden = true;
        this.ownSequence('l');
      }
      this.terminal.write(bytes);
      this.keepTail(bytes);
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.quiet(), CURSOR_QUIET_MS);
    }

    // The line has been quiet for a while.
    quiet() {
      if (!this.hidden || !endsCleanly(this.tail)) return;
      this.hidden = false;
      if (this.boardShows) this.ownSequence('h');
    }

    ownSequence(final) {
      this.own[final] += 1;
      this.terminal.write('\x1b[?25' + final);
    }

    keepTail(bytes) {
      const joined = new Uint8Array(Math.min(TAIL, this.tail.length + bytes.length));
      const fromTail = joined.length - Math.min(bytes.length, joined.length);
      joined.set(this.tail.subarray(this.tail.length - fromTail), 0);
      joined.set(bytes.subarray(bytes.length - (joined.length - fromTail)), fromTail);
      this.tail = joined;
    }
  }

  function formatBytes(count) {
    if (count < 10 * 1024) return count + ' bytes';
    if (count < 10 * 1024 * 1024) return (count / 1024).toFixed(0) + ' KB';
    return (count / (1024 * 1024)).toFixed(1) + ' MB';
  }

  // The transfer's line below the screen: the file, the bytes so far (of its
  // size, when the sender told it), the rate, and a Cancel button.
  class TransferLine {
    constructor() {
      this.box = document.getElementById('transfer');
      this.text = document.getElementById('progress');
      this.cancel = document.getElementById('cancel');
      this.onCancel = null;
      this.cancel.addEventListener('click', () => {
        if (this.onCancel) this.onCancel();
      });
    }

    begin(onCancel) {
      this.onCancel = onCancel;
      this.cancel.hidden = false;
      this.box.hidden = false;
      this.show('Receiving files by Zmodem\u2026');
    }

    progress({ name, received, size, seconds }) {
      const of = size !== null && size !== undefined ? ' of ' + formatBytes(size) : '';
      const rate = formatBytes(Math.round(received / Math.max(seconds, 0.001)));
      this.show(name + ': ' + formatBytes(received) + of + ', ' + rate + '/s');
    }

    // The transfer is over; the line stays with what happened.
    end(text) {
      this.onCancel = null;
      this.cancel.hidden = true;
      this.show(text);
    }

    show(text) {
      this.text.textContent = text;
    }
  }

  // Hands a file to the browser as a download under its name.
  function saveFile(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), SAVED_URL_MS);
  }

  // How many batches of the board's output the worker may have at a time:
  // one to work on and the next.
  const BATCHES_IN_WORKER = 2;

  // The caller's connection: the board's output through the worker to the
  // terminal, or to a transfer while there is one; keys to the board as the
  // bytes the terminal makes of them, except during a transfer.
  class BoardLink {
    constructor(terminal) {
      this.terminal = terminal;
      this.cursor = new CursorWhileDrawing(terminal);
      this.line = new TransferLine();
      this.status = document.getElementById('connection');
      this.transferring = false;
      this.waiting = [];
      this.inWorker = 0;
      this.encoder = new TextEncoder();
      this.worker = new Worker('zmodem-worker.js' + window.location.search);
      this.worker.onmessage = ({ data }) => this.fromWorker(data);
      this.socket = new WebSocket(new URL('websockify', window.location.href).href.replace(/^http/, 'ws'), ['binary']);
      this.socket.binaryType = 'arraybuffer';
      this.socket.addEventListener('open', () => this.showStatus('Connected.'));
      this.socket.addEventListener('message', (event) => this.output(event.data));
      this.socket.addEventListener('close', () => this.closed());
      terminal.onData((text) => this.key(this.encoder.encode(text)));
      terminal.onBinary((text) => this.key(Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff)));
    }

    // The board's output goes to the worker as it comes while the worker
    // keeps up; while it is busy, what comes meanwhile waits and goes in one
    // message, so that a fast transfer costs a message a batch rather than
    // one a WebSocket frame.
    output(buffer) {
      this.waiting.push(buffer);
      if (this.inWorker < BATCHES_IN_WORKER) this.toWorker();
    }

    toWorker() {
      if (this.waiting.length === 0) return;
      const batch = this.waiting;
      this.waiting = [];
      this.inWorker += 1;
      this.worker.postMessage({ output: batch }, batch);
    }

    fromWorker(data) {
      if (data.taken) {
        this.inWorker -= 1;
        if (this.inWorker < BATCHES_IN_WORKER) this.toWorker();
      } else if (data.terminal) {
        this.cursor.write(data.terminal);
      } else if (data.send) {
        this.send(data.send);
      } else if ('session' in data) {
        this.transferring = data.session;
        if (data.session) this.line.begin(() => this.cancelTransfer());
      } else if (data.progress) {
        this.line.progress(data.progress);
      } else if (data.file) {
        saveFile(data.file.name, data.file.blob);
      } else if (data.ended) {
        this.line.end(data.ended);
        this.terminal.focus();  // the Cancel button that may have had it is gone
      }
    }

    cancelTransfer() {
      this.worker.postMessage({ cancel: true });
    }

    key(bytes) {
      // Keys typed during a transfer would break into the protocol; Esc
      // cancels it.
      if (!this.transferring) {
        this.send(bytes);
      } else if (bytes.length === 1 && bytes[0] === 0x1b) {
        this.cancelTransfer();
      }
    }

    send(bytes) {
      if (this.socket.readyState === WebSocket.OPEN) this.socket.send(bytes);
    }

    closed() {
      this.toWorker();
      this.worker.postMessage({ closed: true });
      this.showStatus('The board has closed the connection. Reload the page to call again.');
      this.status.classList.add('ended');
    }

    showStatus(text) {
      this.status.textContent = text;
    }
  }

  // The font is loaded before the terminal measures its cells.
  document.fonts.load('16px "Quorvik Mono"').finally(() => {
    const terminal = openTerminal(document.getElementById('screen'));
    window.caller = { terminal, link: new BoardLink(terminal) };
  });
})();
