// Where in the board's output a sequence of the page's own may go in: not
// inside an escape sequence, nor inside a UTF-8 character.

const ESC = 0x1b;
const BEL = 0x07;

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
// sequence of the page's own may go in.
export function endsCleanly(tail) {
  const lastEsc = tail.lastIndexOf(ESC);
  return utf8Complete(tail) && (lastEsc < 0 || escapeComplete(tail, lastEsc));
}
