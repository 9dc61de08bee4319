// A faster way in for the file data of a zmodem.js receive session. zmodem.js
// stays the protocol: its session decides what each header and subpacket
// means, counts the offsets, answers the sender and fires the events. What
// this replaces is the way the bytes reach it: the library makes every byte
// an element of an array of numbers, strips XON and XOFF from it, searches
// all it holds for the abort sequence and cuts each subpacket from the front
// of its buffer with a splice for each escape; here the data subpackets are
// decoded straight from the bytes as they came, in one pass each, and handed
// to the session one by one, as the library's own loop hands them.
//
// install(Zmodem) adds Sentry.prototype.consumeFileData(bytes), for a
// Uint8Array: while a receive session takes file data (after a ZDATA
// header), the subpackets at the front of what the session holds and the new
// bytes that are well formed (each ZDLE escaping a byte of 64 or more other
// than ZDLE, no XON or XOFF, the CRC right, the frame going on: ZCRCG or
// ZCRCQ) go to the session as the library's loop would give them; the rest,
// XON and XOFF removed, goes into the session's buffer and through the
// library's own loop, which parses, throws or waits exactly as it would have.
// With any other state, an abort sequence in the bytes or the library's
// debugging on, it returns false and does nothing: Sentry.consume() takes
// the bytes.
//
// In the page's worker, importScripts() after the bundle installs it on the
// global Zmodem; in Node, require() gives {install}.
'use strict';

(function (root) {
  const ZDLE = 0x18;
  // An escaped byte is sent as ZDLE and the byte plus 64.
  const ESCAPE_OFFSET = 64;
  // The frame-end bytes that follow a ZDLE: ZCRCE, ZCRCG, ZCRCQ, ZCRCW; and
  // the subpacket kinds of the two after which the frame goes on.
  const FRAME_END_FIRST = 0x68;
  const FRAME_END_LAST = 0x6b;
  const GOING_ON = new Map([
    [0x69, 'no_end_no_ack'],  // ZCRCG
    [0x6a, 'no_end_ack'],     // ZCRCQ
  ]);
  // XON and XOFF with either parity, which the library drops from its input:
  // exactly the bytes b with (b & IGNORED_MASK) === IGNORED_VALUE.
  const IGNORED_MASK = 0x7d;
  const IGNORED_VALUE = 0x11;
  // A subpacket with a longer payload is left to the library.
  const PAYLOAD_MAX = 65536;

  // CRC-32 (the reflected polynomial 0xEDB88320) eight bytes a step, table k
  // giving the CRC of a byte followed by k zero bytes; and CRC-16/XMODEM
  // (0x1021): the two CRCs of ZMODEM's data subpackets.
  const CRC32_TABLES = new Int32Array(8 * 256);
  const CRC16_TABLE = new Uint16Array(256);
  for (let n = 0; n < 256; n++) {
    let c32 = n;
    let c16 = n << 8;
    for (let bit = 0; bit < 8; bit++) {
      c32 = c32 & 1 ? 0xedb88320 ^ (c32 >>> 1) : c32 >>> 1;
      c16 = c16 & 0x8000 ? (c16 << 1) ^ 0x1021 : c16 << 1;
    }
    CRC32_TABLES[n] = c32;
    CRC16_TABLE[n] = c16 & 0xffff;
  }
  for (let n = 256; n < CRC32_TABLES.length; n++) {
    const previous = CRC32_TABLES[n - 256];
    CRC32_TABLES[n] = (previous >>> 8) ^ CRC32_TABLES[previous & 0xff];
  }

  // The CRC-32 of octets[0..length) followed by the frame-end byte, unsigned.
  function crc32(octets, length, frameEnd) {
    const t = CRC32_TABLES;
    let c = -1;
    let i = 0;
    for (; i + 8 <= length; i += 8) {
      const low = c ^ (octets[i] | (octets[i + 1] << 8) | (octets[i + 2] << 16) | (octets[i + 3] << 24));
      c = t[1792 + (low & 0xff)] ^ t[1536 + ((low >>> 8) & 0xff)] ^ t[1280 + ((low >>> 16) & 0xff)] ^
        t[1024 + (low >>> 24)] ^ t[768 + octets[i + 4]] ^ t[512 + octets[i + 5]] ^ t[256 + octets[i + 6]] ^
        t[octets[i + 7]];
    }
    for (; i < length; i++) c = (c >>> 8) ^ t[(c ^ octets[i]) & 0xff];
    return ~((c >>> 8) ^ t[(c ^ frameEnd) & 0xff]) >>> 0;
  }

  // The CRC-16 of octets[0..length) followed by the frame-end byte.
  function crc16(octets, length, frameEnd) {
    let c = 0;
    for (let i = 0; i < length; i++) c = ((c << 8) & 0xffff) ^ CRC16_TABLE[(c >>> 8) ^ octets[i]];
    return ((c << 8) & 0xffff) ^ CRC16_TABLE[(c >>> 8) ^ frameEnd];
  }

  // What decodeSubpacket() returns when the bytes end inside the subpacket,
  // all well formed so far, and when the subpacket is not one it takes.
  const INCOMPLETE = -1;
  const NOT_TAKEN = -2;

  // The subpacket that decodeSubpacket() took last: its payload in
  // payloadBytes[0..payloadLength), and its frame-end byte.
  const payloadBytes = new Uint8Array(PAYLOAD_MAX);
  let payloadLength = 0;
  let frameEndByte = 0;

  // The byte that bytes[at] sends, plain or escaped, plus 256 times the
  // number of bytes it takes; INCOMPLETE, or NOT_TAKEN for an escape that is
  // not well formed and for XON and XOFF (which the library drops: taken
  // here, they would be found only by a CRC that came out wrong, and a
  // CRC-16 comes out right by chance once in 65536 times).
  function sentByteAt(bytes, at) {
    const octet = bytes[at];
    if (octet === ZDLE) {
      if (at + 1 >= bytes.length) return INCOMPLETE;
      const escaped = bytes[at + 1];
      if (escaped < ESCAPE_OFFSET || escaped === ZDLE) return NOT_TAKEN;
      return escaped - ESCAPE_OFFSET + 512;
    }
    if ((octet & IGNORED_MASK) === IGNORED_VALUE) return NOT_TAKEN;
    return octet + 256;
  }

  // Decodes the data subpacket at bytes[from], its CRC crcLength bytes.
  // Returns the index after it when it is whole, well formed, its CRC right
  // and its frame going on, having set payloadBytes, payloadLength and
  // frameEndByte; otherwise INCOMPLETE or NOT_TAKEN.
  function decodeSubpacket(bytes, from, crcLength) {
    const end = bytes.length;
    let at = from;
    let length = 0;
    let frameEnd = 0;
    while (frameEnd === 0) {
      if (at >= end) return INCOMPLETE;
      let octet = bytes[at++];
      if (octet === ZDLE) {
        if (at >= end) return INCOMPLETE;
        octet = bytes[at++];
        if (octet >= FRAME_END_FIRST && octet <= FRAME_END_LAST) {
          frameEnd = octet;
          continue;
        }
        if (octet < ESCAPE_OFFSET || octet === ZDLE) return NOT_TAKEN;
        octet -= ESCAPE_OFFSET;
      } else if ((octet & IGNORED_MASK) === IGNORED_VALUE) {
        return NOT_TAKEN;
      }
      if (length === PAYLOAD_MAX) return NOT_TAKEN;
      payloadBytes[length++] = octet;
    }
    let sent = 0;
    for (let i = 0; i < crcLength; i++) {
      if (at >= end) return INCOMPLETE;
      const octet = sentByteAt(bytes, at);
      if (octet < 0) return octet;
      at += octet >>> 8;
      // CRC-32 goes little-endian, CRC-16 big-endian.
      sent = crcLength === 4 ? sent + (octet & 0xff) * 2 ** (8 * i) : (sent << 8) | (octet & 0xff);
    }
    if (!GOING_ON.has(frameEnd)) return NOT_TAKEN;
    const computed = crcLength === 4 ? crc32(payloadBytes, length, frameEnd) : crc16(payloadBytes, length, frameEnd);
    if (computed !== sent) return NOT_TAKEN;
    payloadLength = length;
    frameEndByte = frameEnd;
    return at;
  }

  // bytes[from..to) as an array of numbers, without XON and XOFF when strip.
  function octetArray(bytes, from, to, strip) {
    const octets = new Array(to - from);
    let length = 0;
    for (let i = from; i < to; i++) {
      const octet = bytes[i];
      if (!strip || (octet & IGNORED_MASK) !== IGNORED_VALUE) octets[length++] = octet;
    }
    octets.length = length;
    return octets;
  }

  function append(target, octets) {
    for (let i = 0; i < octets.length; i++) target.push(octets[i]);
  }

  // held (what the session holds: the first part of a subpacket) followed by
  // input, as one Uint8Array; a view of a buffer of this module's, good until
  // the next call, when held is not empty.
  let joined = new Uint8Array(0);
  function heldAndNew(held, input) {
    if (held.length === 0) return input;
    const length = held.length + input.length;
    if (joined.length < length) joined = new Uint8Array(Math.max(length, 2 * joined.length));
    for (let i = 0; i < held.length; i++) joined[i] = held[i];
    joined.set(input, held.length);
    return joined.subarray(0, length);
  }

  // The session's fields and methods that this relies on, as zmodem.js
  // 0.1.10 has them; false when the library is another.
  function libraryFits(Zmodem) {
    const receive = Zmodem.Session && Zmodem.Session.Receive && Zmodem.Session.Receive.prototype;
    return Boolean(receive && Zmodem.Sentry && Zmodem.Subpacket && Zmodem.ZMLIB) &&
      ['_consume_ZDATA_data', '_consume_data', '_consume_first'].every((name) => typeof receive[name] === 'function') &&
      typeof Zmodem.Subpacket.build === 'function' && typeof Zmodem.ZMLIB.find_subarray === 'function' &&
      Array.isArray(Zmodem.ZMLIB.ABORT_SEQUENCE);
  }

  function makeReceiveData(Zmodem) {
    const Receive = Zmodem.Session.Receive;
    const takesData = Receive.prototype._consume_ZDATA_data;

    // The well-formed subpackets at the front of bytes: their payloads and
    // kinds, the index after each, and how the first one not taken ended.
    function frontSubpackets(bytes, crcLength) {
      const taken = { payloads: [], kinds: [], ends: [], end: 0, stop: INCOMPLETE };
      let next;
      while ((next = decodeSubpacket(bytes, taken.end, crcLength)) >= 0) {
        taken.payloads.push(octetArray(payloadBytes, 0, payloadLength, false));
        taken.kinds.push(GOING_ON.get(frameEndByte));
        taken.ends.push(next);
        taken.end = next;
      }
      taken.stop = next;
      return taken;
    }

    // True when session has consumed input (a Uint8Array) as its consume()
    // would have; false, with nothing done, when it must take it itself.
    return function receiveData(session, input) {
      if (Zmodem.DEBUG || !(session instanceof Receive) || input.length === 0) return false;
      if (session._aborted || session._bytes_after_OO || session._got_ZFIN) return false;
      if (session._next_subpacket_handler !== takesData) return false;
      const crcLength = session._last_header_crc === 16 ? 2 : 4;
      const bytes = heldAndNew(session._input_buffer, input);
      const front = frontSubpackets(bytes, crcLength);
      // The library looks for an abort sequence in all it holds before it
      // parses. No escape in a subpacket taken is ZDLE ZDLE and none ends
      // in a ZDLE, so one can only be in the rest; the first part of a
      // well-formed subpacket has none.
      const rest = octetArray(bytes, front.end, bytes.length, true);
      if (front.stop === NOT_TAKEN && Zmodem.ZMLIB.find_subarray(rest, Zmodem.ZMLIB.ABORT_SEQUENCE) !== -1) {
        return false;
      }
      // The session's handlers (and an offer's skip() or the session's
      // abort() in them) leave it taking data, so the library's loop would
      // hand it every one of these subpackets in turn.
      session._input_buffer = [];
      for (let i = 0; i < front.payloads.length; i++) {
        try {
          session._consume_data(Zmodem.Subpacket.build(front.payloads[i], front.kinds[i]));
        } catch (error) {
          append(session._input_buffer, octetArray(bytes, front.ends[i], front.end, false));
          append(session._input_buffer, rest);
          throw error;
        }
      }
      session._input_buffer = rest;
      // The first part of a subpacket would only wait in the library's loop
      // for the rest of it; anything else the loop takes from here.
      if (front.stop === NOT_TAKEN) session._consume_first();
      return true;
    };
  }

  // Adds Sentry.prototype.consumeFileData(bytes) to Zmodem (zmodem.js's
  // exports): true when a receive session taking file data has consumed
  // bytes (a Uint8Array) as Sentry.consume() would have; false, with nothing
  // done, when Sentry.consume() must take them. Returns false, adding
  // nothing, when the library is not the version this was written for.
  function install(Zmodem) {
    const Sentry = Zmodem.Sentry;
    if (Sentry && Sentry.prototype.consumeFileData) return true;
    if (!libraryFits(Zmodem)) return false;
    const receiveData = makeReceiveData(Zmodem);
    Sentry.prototype.consumeFileData = function consumeFileData(bytes) {
      const session = this._zsession;
      if (!session || !receiveData(session, bytes)) return false;
      // A handler may have ended the session; Sentry.consume() goes on with
      // what the session leaves, nothing for a receive that was aborted.
      if (session.has_ended() && !this._zsession) this.consume([]);
      return true;
    };
    return true;
  }

  if (typeof module === 'object' && module.exports) {
    module.exports = { install };
  } else if (!install(root.Zmodem)) {
    console.warn('zmodem-fast-receive.js: zmodem.js is not the version it was written for; not installed');
  }
})(this);
