// The page's way in for file data (web/zmodem-fast-receive.js) against
// zmodem.js's own receive, both as the page's worker loads them (the bundle,
// then the fast path, in one context): a sender's streams, cut at the same
// places, go to one sentry through consumeFileData(), with consume() where
// it declines, and to another through consume() alone. Both must leave the
// same record: the text for the terminal, what the receiver sent back, each
// offer, each payload, each error and where it came, the session's end.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { createContext, runInContext } from 'node:vm';

const webDir = join(process.env.QV_SOURCE_DIR, 'web');

// What zmodem.js tells the console (the headers it did not expect and the
// like) is left out: the errors it throws are in the records.
const quiet = { log() {}, debug() {}, info() {}, warn() {}, error() {}, trace() {} };

// zmodem.js and the fast path in a context of their own, as in the worker.
function loadZmodem() {
  const context = createContext({ console: quiet, TextDecoder, TextEncoder });
  for (const script of ['build/zmodem.js', 'zmodem-fast-receive.js']) {
    runInContext(readFileSync(join(webDir, script), 'utf8'), context, { filename: script });
  }
  return context;
}

const context = loadZmodem();
const { Zmodem } = context;
// The context's own Array: zmodem.js tells arrays by it.
const ContextArray = runInContext('Array', context);

// A small, seeded generator, so that a failing case can be run again.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { below: (n) => Math.floor(next() * n), chance: (p) => next() < p };
}

const ZDLE = 0x18;
const FLOW_CONTROL = [0x11, 0x13, 0x91, 0x93];
const BYTES = (text) => [...Buffer.from(text, 'latin1')];

function randomBytes(random, length) {
  return Array.from({ length }, () => random.below(256));
}

// Every byte value, and the runs that matter to Zmodem: ZDLE, XON and XOFF,
// CR after "@", CR NUL, Ctrl-X runs.
const EVERY_BYTE = [...Array(256).keys(), 0x40, 0x0d, 0xc0, 0x8d, 0x0d, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xff];

// What a sender sends for files, as the turns between which it waits for
// the receiver: "rz" and the opening; for each file ZFILE and its
// subpacket, then ZDATA, the data in subpackets whose frames go on (ZCRCG,
// or ZCRCQ where frame() says so), the last ending it (ZCRCE), and ZEOF;
// ZFIN; "OO" and the board's text. Headers and subpackets carry CRCs crcBits
// long; every control character is escaped when escapeControls.
function senderTurns(files, { crcBits = 32, escapeControls = false, chunk = 1024, frame = () => 'no_end_no_ack' } = {}) {
  const encoder = new Zmodem.ZDLE({ escape_ctrl_chars: escapeControls });
  const header = (...args) => [...Zmodem.Header.build(...args)[crcBits === 32 ? 'to_binary32' : 'to_binary16'](encoder)];
  const subpacket = (payload, kind) =>
    [...Zmodem.Subpacket.build(ContextArray.from(payload), kind)[crcBits === 32 ? 'encode32' : 'encode16'](encoder)];
  const turns = [[...BYTES('rz\r'), ...Zmodem.Header.build('ZRQINIT').to_hex()]];
  files.forEach(({ name, bytes }, index) => {
    const details = `${bytes.length} 14712347720 100644 0 ${files.length - index} ${bytes.length}`;
    turns.push([...header('ZFILE'), ...subpacket([...BYTES(name), 0, ...BYTES(details), 0], 'end_ack')]);
    const turn = header('ZDATA', 0);
    for (let at = 0; at < bytes.length || at === 0; at += chunk) {
      const kind = at + chunk >= bytes.length ? 'end_no_ack' : frame(at);
      turn.push(...subpacket(bytes.slice(at, at + chunk), kind));
    }
    turns.push([...turn, ...header('ZEOF', bytes.length)]);
  });
  turns.push(Zmodem.Header.build('ZFIN').to_hex(), [...BYTES('OO'), ...BYTES('\r\nThe board again.\r\n')]);
  return turns;
}

// The largest of the turns: the data of the largest file.
const largestTurn = (turns) => turns.reduce((a, b) => (b.length > a.length ? b : a));

// The turns with bytes put in the largest at random places: inserted()
// gives each.
function withInsertions(random, turns, count, inserted) {
  const out = turns.map((turn) => [...turn]);
  const turn = largestTurn(out);
  for (let i = 0; i < count; i++) turn.splice(random.below(turn.length + 1), 0, ...inserted(i));
  return out;
}

// The turns with one byte of the largest one changed.
function withByteChanged(random, turns) {
  const out = turns.map((turn) => [...turn]);
  const turn = largestTurn(out);
  turn[random.below(turn.length)] ^= 1 + random.below(255);
  return out;
}

// The pieces in which the turns arrive: each cut at random sizes up to
// largest.
function pieces(random, turns, largest) {
  const out = [];
  for (const turn of turns) {
    for (let at = 0; at < turn.length;) {
      const size = 1 + random.below(largest);
      out.push(Uint8Array.from(turn.slice(at, at + size)));
      at += size;
    }
  }
  return out;
}

// What a receiver does with the pieces: through consumeFileData() first
// when fast. onInput(offer, session, count) runs after each payload.
// Returns the record and how many pieces the fast path took.
function receive(arriving, fast, onInput = () => {}) {
  const record = [];
  let taken = 0;
  const sentry = new Zmodem.Sentry({
    to_terminal: (octets) => record.push(['terminal', Array.from(octets)]),
    sender: (octets) => record.push(['sent', Array.from(octets)]),
    on_retract: () => record.push(['retract']),
    on_detect: (detection) => {
      const session = detection.confirm();
      session.on('session_end', () => record.push(['end', session.aborted()]));
      session.on('offer', (offer) => {
        const { name, size } = offer.get_details();
        record.push(['offer', name, size]);
        let count = 0;
        offer.accept({
          on_input: (payload) => {
            record.push(['input', payload]);
            onInput(offer, session, (count += 1));
          },
        }).catch((error) => record.push(['rejected', String(error)]));
      });
      session.start();
    },
  });
  arriving.forEach((bytes, piece) => {
    try {
      if (fast && sentry.consumeFileData(bytes)) {
        taken += 1;
      } else {
        sentry.consume(ContextArray.from(bytes));
      }
    } catch (error) {
      record.push(['error', piece, String(error && error.message ? error.message : error)]);
    }
  });
  return { record, taken };
}

// Receives the pieces both ways; returns how many the fast path took.
function expectSameReceive(arriving, onInput, label) {
  const library = receive(arriving, false, onInput);
  const fast = receive(arriving, true, onInput);
  assert.deepStrictEqual(fast.record, library.record, label);
  return fast.taken;
}

const skipFirstFile = (offer, session, count) => {
  if (count === 2 && offer.get_details().name === 'first.bin') offer.skip();
};
const abortAtThird = (offer, session, count) => {
  if (count === 3) session.abort();
};
const throwAtThird = (offer, session, count) => {
  if (count === 3) throw new Error('the third payload');
};

// A payload of 16 bytes that need no escape, and a place in it, such that
// the payload with XON put in there has the same CRC-16 (frame end ZCRCG
// after both): found by trying, about 65536 tries.
function crc16Collision(random) {
  const plain = [...Array(256).keys()].filter((octet) => ![0x0d, 0x8d, 0x10, 0x90, 0x11, 0x91, 0x13, 0x93, 0x18, 0x40, 0xc0].includes(octet));
  const crc = (octets) => Zmodem.CRC.crc16(ContextArray.from([...octets, 0x69])).join();
  for (;;) {
    const payload = Array.from({ length: 16 }, () => plain[random.below(plain.length)]);
    const at = 1 + random.below(15);
    if (crc(payload) === crc([...payload.slice(0, at), 0x11, ...payload.slice(at)])) return { payload, at };
  }
}

// CRC-16 turns, subpackets of 16 bytes, with XON in the data of one, whose
// CRC is the same with the XON as without.
function withXonUnseenByCrc(random) {
  const { payload, at } = crc16Collision(random);
  const turns = senderTurns([{ name: 'collide.bin', bytes: [...randomBytes(random, 2000), ...payload, ...randomBytes(random, 1000)] }], { crcBits: 16, chunk: 16 });
  // The payload is a subpacket's data, sent as it is.
  const turn = largestTurn(turns);
  const first = turn.findIndex((octet, i) => octet === payload[0] && payload.every((p, j) => turn[i + j] === p));
  turn.splice(first + at, 0, 0x11);
  return turns;
}

// Each case: the sender's turns (made with a generator), what the receiver
// does after a payload, and the largest sizes of the pieces to try.
const CASES = [
  { name: 'every byte value in a file, as sz escapes it', stream: () => senderTurns([{ name: 'all.bin', bytes: EVERY_BYTE }], { chunk: 100 }) },
  { name: 'every control character escaped', stream: (random) => senderTurns([{ name: 'all.bin', bytes: [...EVERY_BYTE, ...randomBytes(random, 5000)] }], { escapeControls: true }) },
  { name: 'random files, subpackets of 1 KB', stream: (random) => senderTurns([{ name: 'first.bin', bytes: randomBytes(random, 9000) }, { name: 'second.bin', bytes: randomBytes(random, 3000) }]) },
  { name: 'an empty file between two', stream: (random) => senderTurns([{ name: 'a', bytes: randomBytes(random, 2000) }, { name: 'empty', bytes: [] }, { name: 'b', bytes: randomBytes(random, 2000) }]) },
  { name: 'CRC-16 headers and subpackets', stream: (random) => senderTurns([{ name: 'sixteen.bin', bytes: [...EVERY_BYTE, ...randomBytes(random, 6000)] }], { crcBits: 16 }) },
  { name: 'ZCRCQ subpackets among ZCRCG, which the receiver answers', stream: (random) => senderTurns([{ name: 'acks.bin', bytes: randomBytes(random, 12000) }], { chunk: 512, frame: (at) => (at % 1536 === 0 ? 'no_end_ack' : 'no_end_no_ack') }) },
  // (not cut in single bytes: each would make both receivers go over all
  // they hold again, eight times as much as for subpackets of 1 KB)
  { name: 'subpackets of 8 KB', sizes: [50, 1500, 5000, 70000], stream: (random) => senderTurns([{ name: 'large.bin', bytes: randomBytes(random, 20000) }], { chunk: 8192 }) },
  { name: 'XON and XOFF anywhere, inside escapes too', stream: (random) => withInsertions(random, senderTurns([{ name: 'flow.bin', bytes: randomBytes(random, 8000) }]), 40, () => [FLOW_CONTROL[random.below(4)]]) },
  { name: 'ZDLE followed by each byte value', stream: (random) => withInsertions(random, senderTurns([{ name: 'garbled.bin', bytes: randomBytes(random, 16000) }]), 8, (i) => Array.from({ length: 32 }, (_, j) => [ZDLE, 32 * i + j]).flat()) },
  { name: 'a byte changed in the data, so that a CRC is wrong', stream: (random) => withByteChanged(random, senderTurns([{ name: 'bad.bin', bytes: randomBytes(random, 8000) }])) },
  { name: 'the abort sequence in the data', stream: (random) => withInsertions(random, senderTurns([{ name: 'abort.bin', bytes: randomBytes(random, 8000) }]), 1, () => [0x18, 0x18, 0x18, 0x18, 0x18, 8, 8, 8]) },
  { name: 'the abort sequence with XON inside it', stream: (random) => withInsertions(random, senderTurns([{ name: 'abort.bin', bytes: randomBytes(random, 8000) }]), 1, () => [0x18, 0x18, 0x11, 0x18, 0x18, 0x18]) },
  { name: 'the first file skipped at its second payload', onInput: skipFirstFile, stream: (random) => senderTurns([{ name: 'first.bin', bytes: randomBytes(random, 9000) }, { name: 'second.bin', bytes: randomBytes(random, 3000) }]) },
  { name: 'the session aborted at the third payload', onInput: abortAtThird, stream: (random) => senderTurns([{ name: 'first.bin', bytes: randomBytes(random, 9000) }]) },
  { name: 'the payload handler throwing at the third payload', onInput: throwAtThird, stream: (random) => senderTurns([{ name: 'first.bin', bytes: randomBytes(random, 9000) }]) },
  { name: 'XON in a subpacket, its CRC-16 the same with it as without', stream: withXonUnseenByCrc },
];

test('the fast path receives each stream as zmodem.js does, cut anywhere', () => {
  CASES.forEach((item, index) => {
    const random = generator(1000 + index);
    const turns = item.stream(random);
    let taken = 0;
    for (const largest of item.sizes || [1, 7, 300, 1500, 5000, 70000]) {
      taken += expectSameReceive(pieces(random, turns, largest), item.onInput, `${item.name}, pieces up to ${largest}`);
    }
    assert.ok(taken > 0, `${item.name}: the fast path took no piece`);
  });
});

test('the fast path receives random streams as zmodem.js does', () => {
  for (let seed = 1; seed <= 150; seed++) {
    const random = generator(seed);
    const files = Array.from({ length: 1 + random.below(3) }, (_, i) => ({ name: `file${i}.bin`, bytes: randomBytes(random, random.below(6000)) }));
    let turns = senderTurns(files, {
      crcBits: random.chance(0.2) ? 16 : 32,
      escapeControls: random.chance(0.3),
      chunk: [64, 1024, 2048][random.below(3)],
      frame: () => (random.chance(0.2) ? 'no_end_ack' : 'no_end_no_ack'),
    });
    if (random.chance(0.3)) turns = withInsertions(random, turns, 1 + random.below(20), () => [FLOW_CONTROL[random.below(4)]]);
    if (random.chance(0.2)) turns = withInsertions(random, turns, 1 + random.below(4), () => [ZDLE, random.below(256)]);
    if (random.chance(0.1)) turns = withByteChanged(random, turns);
    expectSameReceive(pieces(random, turns, 1 + random.below(9000)), undefined, `seed ${seed}`);
  }
});

test('the fast path takes the file data of a plain transfer, and the file arrives whole', () => {
  const random = generator(7);
  const bytes = randomBytes(random, 100 * 1024);
  const arriving = pieces(random, senderTurns([{ name: 'plain.bin', bytes }]), 4096);
  const { record, taken } = receive(arriving, true);
  assert.ok(taken >= arriving.length - 8, `the fast path took ${taken} of ${arriving.length} pieces`);
  assert.deepEqual(record.filter(([kind]) => kind === 'input').flatMap(([, payload]) => [...payload]), bytes);
  assert.deepEqual(record.filter(([kind]) => kind === 'error'), []);
});
