// Keeps the cursor out of sight while output arrives, and shows it where the
// output left it once the line has been quiet for a moment, unless the board
// itself has hidden it. An addon of the terminal (terminal.loadAddon): its
// handlers are registered when the terminal activates it and go with
// dispose(), the terminal's or its own.
//
// The page's own show and hide go in only where the board's output is not
// cut inside a sequence, and are told apart from the board's by counting
// them through the parser, which meets everything in the order written.
import { endsCleanly } from './output-boundaries.js';

// The cursor comes back this long after the last output.
const CURSOR_QUIET_MS = 250;
// How far back a cut sequence is looked for.
const TAIL = 64;

export class CursorWhileDrawing {
  constructor() {
    this.terminal = null;
    this.handlers = [];
    this.boardShows = true;
    this.hidden = false;
    this.timer = 0;
    this.tail = new Uint8Array(0);
    this.own = { h: 0, l: 0 };
  }

  // Called by the terminal's loadAddon.
  activate(terminal) {
    this.terminal = terminal;
    this.handlers = ['h', 'l'].map((final) =>
      terminal.parser.registerCsiHandler({ prefix: '?', final }, (params) => {
        if (params.includes(25)) {
          if (this.own[final] > 0) {
            this.own[final] -= 1;
          } else {
            this.boardShows = final === 'h';
          }
        }
        return false;  // the terminal acts on it as usual
      }));
  }

  // The handlers are gone, and the cursor's timer with them.
  dispose() {
    for (const handler of this.handlers) handler.dispose();
    this.handlers = [];
    clearTimeout(this.timer);
    this.terminal = null;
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
    if (!this.terminal || !this.hidden || !endsCleanly(this.tail)) return;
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
