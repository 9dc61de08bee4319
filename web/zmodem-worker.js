// The board's output on its way to the caller's terminal, in a worker of its
// own: zmodem.js's sentry watches it for a sender's opening, and a receive
// session takes the stream while the board sends files, so that the
// protocol's work never holds up the page.
//
// Messages in: {output: [ArrayBuffer]} (the board's bytes, in order; each
// answered with {taken: true} once the worker is done with them), {cancel:
// true} (the caller's Cancel), {closed: true} (the connection has ended).
// Messages out: {terminal: Uint8Array} (text for the terminal),
// {send: Uint8Array} (the receiver's bytes for the board), {session: bool}
// (a transfer has begun or ended; keys must wait meanwhile), {progress:
// {name, received, size, seconds}}, {file: {name, blob}} (a file to save),
// {ended: text} (how the transfer ended).
'use strict';

importScripts('zmodem.js', 'zmodem-fast-receive.js');

// Output that is not file data is handed to the sentry in pieces of at most
// this size: zmodem.js works on arrays of numbers and cuts its frames from
// the front of what it holds, which costs more the more it holds.
const PIECE = 4096;
// Progress is reported at most this often.
const PROGRESS_MS = 200;
// A file's bytes are kept in Blobs of this size as they come (no multiple
// of a subpacket's size, so that payloads are cut at the parts' ends).
const PART = 1000 * 1000;
// A transfer that makes no progress for this long is given up and the
// terminal takes the stream again (zmodem.js has no time-outs of its own);
// "stall=SECONDS" in the page's query sets it.
const STALL_MS = 1000 * (Number(new URLSearchParams(self.location.search).get('stall')) || 20);
// What the board sends during a transfer that is no protocol is kept, this
// much of it at most, for the terminal in case the transfer is given up.
const HELD_MAX = 65536;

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

// The output up to a sender's opening: the opening header, and the "rz"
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

function reasonOf(error) {
  return String(error && error.message ? error.message : error);
}

// The buffers' bytes as one Uint8Array.
function joined(buffers) {
  if (buffers.length === 1) return new Uint8Array(buffers[0]);
  const bytes = new Uint8Array(buffers.reduce((total, buffer) => total + buffer.byteLength, 0));
  let at = 0;
  for (const buffer of buffers) {
    bytes.set(new Uint8Array(buffer), at);
    at += buffer.byteLength;
  }
  return bytes;
}

// A file's bytes as they come: each PART of them is made a Blob once it is
// full, so that the file's Blob is made of those at the end, with no copy of
// the whole and no buffer of the file's size.
class FileParts {
  constructor() {
    this.part = new Uint8Array(PART);
    this.used = 0;
    this.blobs = [];
    this.length = 0;
  }

  // octets: an array of numbers or a Uint8Array.
  append(octets) {
    let from = 0;
    while (from < octets.length) {
      const count = Math.min(PART - this.used, octets.length - from);
      this.part.set(from === 0 && count === octets.length ? octets : octets.slice(from, from + count), this.used);
      this.used += count;
      from += count;
      if (this.used === PART) this.endPart();
    }
    this.length += octets.length;
  }

  endPart() {
    this.blobs.push(new Blob([this.part.subarray(0, this.used)]));
    this.used = 0;
  }

  blob() {
    if (this.used > 0) this.endPart();
    return new Blob(this.blobs, { type: 'application/octet-stream' });
  }
}

// One Zmodem receive session: every file offered is accepted and handed to
// the page to save; after Cancel the file in progress and every later one
// are skipped, so that the sender closes the session in order.
class Downloads {
  // onStall: called when the session has made no progress for STALL_MS.
  constructor(session, onStall) {
    this.session = session;
    this.onStall = onStall;
    this.cancelled = false;
    this.current = null;
    this.saved = [];
    this.lastProgress = performance.now();
    this.watchdog = setInterval(() => this.watch(), Math.min(STALL_MS, 1000));
    session.on('receive', () => { this.lastProgress = performance.now(); });
    session.on('offer', (offer) => this.offer(offer));
    session.on('session_end', () => this.ended());
    session.start();
  }

  offer(offer) {
    if (this.cancelled) {
      offer.skip();
      return;
    }
    const details = offer.get_details();
    const file = new FileParts();
    const startedAt = performance.now();
    let shownAt = 0;
    const progress = (now) => {
      shownAt = now;
      const seconds = (now - startedAt) / 1000;
      postMessage({ progress: { name: details.name, received: file.length, size: details.size, seconds } });
    };
    this.current = offer;
    progress(startedAt);
    offer.accept({
      on_input: (payload) => {
        file.append(payload);
        const now = performance.now();
        if (now - shownAt >= PROGRESS_MS) progress(now);
      },
    }).then(() => {
      this.current = null;
      if (this.cancelled) return;
      postMessage({ file: { name: details.name, blob: file.blob() } });
      this.saved.push(details.name);
    });
  }

  cancel() {
    if (this.cancelled) return;
    this.cancelled = true;
    if (this.current) {
      const offer = this.current;
      this.current = null;
      offer.skip();
    }
  }

  ended() {
    clearInterval(this.watchdog);
    const files = this.saved.length === 1 ? '1 file' : `${this.saved.length} files`;
    if (this.reason) {
      postMessage({ ended: `The transfer failed (${this.reason}); ${files} saved.` });
    } else if (this.session.aborted()) {
      postMessage({ ended: `The transfer was broken off; ${files} saved.` });
    } else if (this.cancelled) {
      postMessage({ ended: `Cancelled; ${files} saved.` });
    } else {
      postMessage({ ended: `Received ${files}: ${this.saved.join(', ')}` });
    }
  }

  watch() {
    if (performance.now() - this.lastProgress >= STALL_MS) this.onStall();
  }

  // The session cannot go on: it is abandoned (the sender is told, where it
  // still listens) and ends.
  abandon(reason) {
    this.reason = reason;
    if (this.session.has_ended()) {
      this.ended();
      return;
    }
    try {
      this.session.abort();  // ends the session
    } catch (error) {
      this.ended();  // it was aborted already
    }
  }
}

// The stream's way: to the terminal, or to the receive session while there
// is one.
class Stream {
  constructor() {
    this.downloads = null;
    this.openingDetected = false;
    this.held = [];
    this.closed = false;
    this.sentry = new Zmodem.Sentry({
      to_terminal: (octets) => this.toTerminal(octets),
      sender: (octets) => {
        if (!this.closed) postMessage({ send: Uint8Array.from(octets) });
      },
      on_detect: (detection) => this.detected(detection),
      on_retract: () => {},
    });
  }

  // The board's bytes: file data straight to the receive session (see
  // zmodem-fast-receive.js), all else through the sentry, a piece at a time
  // until the session takes file data.
  output(buffers) {
    const bytes = joined(buffers);
    for (let at = 0; at < bytes.length; at += PIECE) {
      const rest = bytes.subarray(at);
      if (this.consumedAsFileData(rest)) return;
      this.consumePiece(octetArray(rest, 0, Math.min(rest.length, PIECE)));
    }
  }

  // True when the receive session has had bytes as file data, whether it
  // could take them or failed.
  consumedAsFileData(bytes) {
    try {
      return this.sentry.consumeFileData(bytes);
    } catch (error) {
      this.giveUp(reasonOf(error));
      return true;
    }
  }

  consumePiece(octets) {
    try {
      this.sentry.consume(octets);
    } catch (error) {
      this.giveUp(reasonOf(error));
    }
  }

  toTerminal(octets) {
    if (this.openingDetected) {
      // The output up to the sender's opening, which the session has begun.
      this.openingDetected = false;
      octets = withoutZmodemOpening(octets);
    } else if (this.sentry.get_confirmed_session()) {
      // During a transfer nothing of the board's is text for the caller;
      // the last of it is kept in case the transfer is given up.
      this.hold(octets);
      return;
    }
    if (octets.length > 0) postMessage({ terminal: Uint8Array.from(octets) });
  }

  hold(octets) {
    this.held.push(...octets);
    if (this.held.length > HELD_MAX) this.held.splice(0, this.held.length - HELD_MAX);
  }

  detected(detection) {
    if (detection.get_session_role() !== 'receive') {
      detection.deny();  // the board wants a file from the caller: not offered here
      return;
    }
    this.openingDetected = true;
    this.held = [];
    const session = detection.confirm();
    session.on('session_end', () => {
      this.downloads = null;
      postMessage({ session: false });
    });
    postMessage({ session: true });
    this.downloads = new Downloads(session, () => this.giveUp('the board stopped sending'));
  }

  // A transfer that cannot go on ends; what the board sent meanwhile that
  // was no protocol goes to the terminal.
  giveUp(reason) {
    if (!this.downloads) return;
    this.downloads.abandon(reason);
    const held = this.held;
    this.held = [];
    if (held.length > 0) postMessage({ terminal: Uint8Array.from(held) });
  }
}

const stream = new Stream();

self.onmessage = ({ data }) => {
  if (data.output) {
    try {
      stream.output(data.output);
    } finally {
      postMessage({ taken: true });  // the page sends more only after this
    }
  } else if (data.cancel) {
    if (stream.downloads) stream.downloads.cancel();
  } else if (data.closed) {
    stream.closed = true;
    stream.giveUp('the connection ended');
  }
};
