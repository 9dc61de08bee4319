// The web caller: the board's 80 x 25 screen in a terminal (xterm.js) on a
// WebSocket to the board's bridge, and the Zmodem downloads that the board
// starts received in the browser (zmodem.js) and saved under their own names.
// Everything goes out as binary frames: the bridge takes no text frames.
'use strict';

(function () {
  const COLUMNS = 80;
  const ROWS = 25;
  // The cursor comes back this long after the last output.
  const CURSOR_QUIET_MS = 250;
  // The progress line is redrawn at most this often.
  const PROGRESS_MS = 200;
  // Input is handed to the Zmodem reader in pieces of at most this size: it
  // works on arrays of numbers and cuts its frames from the front of what it
  // holds, which costs more the more it holds.
  const ZMODEM_PIECE = 4096;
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

  // Keeps the cursor out of sight while output arrives, and shows it where
  // the output left it once the line has been quiet for a moment, unless the
  // board itself has hidden it. Its own show and hide sequences are told
  // apart from the board's by counting them through the parser, which meets
  // everything in the order written.
  class CursorWhileDrawing {
    constructor(terminal) {
      this.terminal = terminal;
      this.boardShows = true;
      this.hidden = false;
      this.timer = 0;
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

    // Called before each piece of output is written.
    drawing() {
      if (!this.hidden) {
        this.hidden = true;
        this.own.l += 1;
        this.terminal.write('\x1b[?25l');
      }
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.quiet(), CURSOR_QUIET_MS);
    }

    quiet() {
      this.hidden = false;
      if (this.boardShows) {
        this.own.h += 1;
        this.terminal.write('\x1b[?25h');
      }
    }
  }

  // "**", ZDLE, "B": the start of a Zmodem hex header; "rz\r" goes before the
  // sender's first one.
  const HEX_HEADER_START = [42, 42, 24, 66];
  const RZ_COMMAND = [114, 122, 13];

  function lastIndexOfRun(octets, run) {
    for (let at = octets.length - run.length; at >= 0; at--) {
      let found = true;
      for (let i = 0; i < run.length && found; i++) found = octets[at + i] === run[i];
      if (found) return at;
    }
    return -1;
  }

  // The output before a sender's opening header: the header, and the "rz"
  // before it, are protocol, not text for the caller.
  function withoutZmodemOpening(octets) {
    let end = lastIndexOfRun(octets, HEX_HEADER_START);
    if (end < 0) return octets;
    const rzAt = end - RZ_COMMAND.length;
    if (rzAt >= 0 && RZ_COMMAND.every((octet, i) => octets[rzAt + i] === octet)) end = rzAt;
    return octets.slice(0, end);
  }

  // bytes[from..to) as an array of numbers (a plain loop: Array.from goes
  // through the iterator, many times slower).
  function octetArray(bytes, from, to) {
    const octets = new Array(to - from);
    for (let i = from; i < to; i++) octets[i - from] = bytes[i];
    return octets;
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
      this.shownAt = 0;
    }

    begin(onCancel) {
      this.onCancel = onCancel;
      this.cancel.hidden = false;
      this.box.hidden = false;
      this.show('Receiving files by Zmodem\u2026');
    }

    progress(name, received, size, startedAt, now) {
      if (now - this.shownAt < PROGRESS_MS) return;
      this.shownAt = now;
      const seconds = Math.max((now - startedAt) / 1000, 0.001);
      const of = size !== null && size !== undefined ? ' of ' + formatBytes(size) : '';
      this.show(name + ': ' + formatBytes(received) + of + ', ' + formatBytes(Math.round(received / seconds)) + '/s');
    }

    // The transfer is over; the line stays with what happened.
    end(text) {
      this.onCancel = null;
      this.cancel.hidden = true;
      this.shownAt = 0;
      this.show(text);
    }

    show(text) {
      this.text.textContent = text;
    }
  }

  // Hands the bytes of a file to the browser as a download under its name.
  function saveFile(name, payloads) {
    const url = URL.createObjectURL(new Blob(payloads, { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), SAVED_URL_MS);
  }

  // One Zmodem receive session: every file offered is accepted and saved;
  // after Cancel the file in progress and every later one are skipped, so
  // that the sender closes the session in order and the screen comes back.
  class ZmodemDownloads {
    constructor(session, line) {
      this.session = session;
      this.line = line;
      this.cancelled = false;
      this.current = null;
      this.saved = [];
      session.on('offer', (offer) => this.offer(offer));
      session.on('session_end', () => this.ended());
      line.begin(() => this.cancel());
      session.start();
    }

    offer(offer) {
      if (this.cancelled) {
        offer.skip();
        return;
      }
      const details = offer.get_details();
      const startedAt = performance.now();
      let received = 0;
      this.current = offer;
      offer.on('input', (payload) => {
        received += payload.length;
        this.line.progress(details.name, received, details.size, startedAt, performance.now());
      });
      this.line.progress(details.name, 0, details.size, startedAt, startedAt + PROGRESS_MS);
      offer.accept().then((payloads) => {
        this.current = null;
        if (this.cancelled) return;
        saveFile(details.name, payloads);
        this.saved.push(details.name);
      });
    }

    cancel() {
      if (this.cancelled) return;
      this.cancelled = true;
      this.line.show('Cancelling\u2026');
      if (this.current) {
        const offer = this.current;
        this.current = null;
        offer.skip();
      }
    }

    ended() {
      const files = this.saved.length === 1 ? '1 file' : this.saved.length + ' files';
      if (this.session.aborted()) {
        this.line.end('The transfer was broken off; ' + files + ' saved.');
      } else if (this.cancelled) {
        this.line.end('Cancelled; ' + files + ' saved.');
      } else {
        this.line.end('Received ' + files + ': ' + this.saved.join(', '));
      }
    }

    // The session cannot go on (the sender's bytes made no sense, or the
    // connection ended): it is abandoned.
    broken(reason) {
      if (!this.session.has_ended()) {
        try {
          this.session.abort();
        } catch (error) {
          // Already aborted: nothing more to send.
        }
      }
      this.line.end('The transfer failed (' + reason + ').');
    }
  }

  // The caller's connection: the board's output through the Zmodem sentry to
  // the terminal or to a receive session; keys to the board as the bytes the
  // terminal makes of them.
  class BoardLink {
    constructor(terminal) {
      this.terminal = terminal;
      this.cursor = new CursorWhileDrawing(terminal);
      this.line = new TransferLine();
      this.status = document.getElementById('connection');
      this.downloads = null;
      this.openingDetected = false;
      this.encoder = new TextEncoder();
      this.sentry = new Zmodem.Sentry({
        to_terminal: (octets) => this.toTerminal(octets),
        sender: (octets) => this.send(Uint8Array.from(octets)),
        on_detect: (detection) => this.detected(detection),
        on_retract: () => {},
      });
      this.socket = new WebSocket(new URL('websockify', window.location.href).href.replace(/^http/, 'ws'), ['binary']);
      this.socket.binaryType = 'arraybuffer';
      this.socket.addEventListener('open', () => this.showStatus('Connected.'));
      this.socket.addEventListener('message', (event) => this.received(event.data));
      this.socket.addEventListener('close', () => this.closed());
      terminal.onData((text) => this.key(this.encoder.encode(text)));
      terminal.onBinary((text) => this.key(Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff)));
    }

    received(data) {
      const bytes = new Uint8Array(data);
      for (let at = 0; at < bytes.length; at += ZMODEM_PIECE) {
        const piece = octetArray(bytes, at, Math.min(bytes.length, at + ZMODEM_PIECE));
        try {
          this.sentry.consume(piece);
        } catch (error) {
          this.transferBroken(String(error && error.message ? error.message : error));
        }
      }
    }

    toTerminal(octets) {
      if (this.openingDetected) {
        // The output up to the sender's opening, which the session has begun.
        this.openingDetected = false;
        octets = withoutZmodemOpening(octets);
      } else if (this.sentry.get_confirmed_session()) {
        // During a transfer nothing of the sender's is text for the caller.
        return;
      }
      if (octets.length === 0) return;
      this.cursor.drawing();
      this.terminal.write(Uint8Array.from(octets));
    }

    detected(detection) {
      if (detection.get_session_role() !== 'receive') {
        detection.deny();  // the board wants a file from the caller: not offered here
        return;
      }
      this.openingDetected = true;
      this.downloads = new ZmodemDownloads(detection.confirm(), this.line);
    }

    transferBroken(reason) {
      if (this.downloads) {
        this.downloads.broken(reason);
        this.downloads = null;
      }
    }

    key(bytes) {
      // Keys typed during a transfer would break into the protocol.
      if (this.sentry.get_confirmed_session()) return;
      this.send(bytes);
    }

    send(bytes) {
      if (this.socket.readyState === WebSocket.OPEN) this.socket.send(bytes);
    }

    closed() {
      if (this.sentry.get_confirmed_session()) this.transferBroken('the connection ended');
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
