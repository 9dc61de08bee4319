// The caller's connection: the board's output through the worker
// (zmodem-worker.js) to the terminal, or to a transfer while there is one;
// keys to the board as the bytes the terminal makes of them, except during
// a transfer. Everything goes out as binary frames: the bridge takes no
// text frames.
import { CursorWhileDrawing } from './cursor-while-drawing.js';
import { saveFile } from './save-file.js';
import { TransferLine } from './transfer-line.js';

// How many batches of the board's output the worker may have at a time:
// one to work on and the next.
const BATCHES_IN_WORKER = 2;

export class BoardLink {
  constructor(terminal) {
    this.terminal = terminal;
    this.cursor = new CursorWhileDrawing();
    terminal.loadAddon(this.cursor);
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
