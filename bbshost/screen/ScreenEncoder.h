// The caller's screen, as curses keeps one: the module's screen operations
// (write a character, text or data, move the cursor, set the colour, clear
// to the end of the line, clear the screen) go into the screen it draws
// (ScreenModel); update sends the difference from what the caller's
// terminal holds (ScreenDifference) in the forms of its kind, ANSI, AVATAR/0
// or AVATAR/0+ (TerminalForms), and from then on the caller holds it.
//
// A clear screen from the module starts afresh: what the caller holds is
// forgotten and the next update sends the whole screen, so that the
// module's redraw repairs a caller's garbled screen.
//
// A terminal without ANSI or AVATAR (kTty) gets the module's text as it is
// written, with CR, LF, BS, TAB and BEL acting and a clear screen as a new
// line; cursor moves, colours and clearing to the end of the line are not
// sent.
//
// Glyphs go out in code page 437 as they are, except the bytes that would
// act on the terminal, which go as printable stand-ins; with UTF-8 every
// glyph is its UTF-8 form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bbshost/screen/TerminalForms.h"
#include "bbshost/screen/TerminalKind.h"
#include "host/ScreenOperations.h"
#include "terminal/TerminalGlyphs.h"

namespace qv {

// The module's screen operations (ScreenOperations) and the host's own. Made
// once for the kind (screenEncoderFor): through the screen model and the
// forms of a kind that addresses its cursor, or as the stream of a teletype
// for a kind whose row has no forms (kTty).
class ScreenEncoder : public ScreenOperations {
  public:
    // Appends what brings the caller's screen to the drawn one and the
    // caller's cursor to the module's; nothing when they agree (or, with
    // nothing drawn, when the caller's cursor is not known).
    virtual void update(std::string& out) = 0;
    // The update, then the terminal's cursor brought to the module's also
    // where it is not known, for what comes next from elsewhere (a display
    // file, a transfer, whatever follows the session).
    virtual void settle(std::string& out) = 0;
    // True when update would send something.
    virtual bool pending() const = 0;
    // A display file (its bytes as stored, code page 437): the update, then
    // from the module's cursor and in its colour the file as the caller takes
    // it (with UTF-8 its bytes from 80h up as UTF-8, the rest as they are).
    // What the file draws, as the system's own interpreter draws it, becomes
    // part of both screens; the module's text goes on where the file left the
    // cursor. The terminal's cursor and colour are taken as not known.
    virtual void sendDisplayFile(std::string_view content, std::string& out) = 0;
    // The end of the session: with a farewell, the farewell on the last row
    // of the module's 80 x 24 screen in light grey; the update; then the
    // terminal left as the host found it (TerminalEnding). Nothing is known
    // of what the caller holds afterwards.
    virtual void leave(std::string_view farewell, std::string& out) = 0;
    // Bytes went to the caller's terminal behind the screen's back (a
    // transfer): nothing is known of what it holds, and the next update after
    // a change sends the whole screen.
    virtual void forgetCaller() = 0;
    // A line of the host's own in place of the module's screen: the
    // caller's screen cleared in its kind's form and text at its top left;
    // what the caller holds is forgotten.
    virtual void notice(std::string_view text, std::string& out) = 0;
    // The whole of the module's screen again, from a cleared one, with the
    // cursor where the module's is.
    virtual void redraw(std::string& out) = 0;
};

// The encoder of a kind; colours: the form of the bright colours for the
// ANSI kind.
std::unique_ptr<ScreenEncoder> screenEncoderFor(TerminalKind kind, GlyphEncoding glyphs,
                                                ColourForm colours = ColourForm::kBoldBright);

// Bytes from 80h up as UTF-8, the rest unchanged.
std::string highBytesAsUtf8(std::string_view bytes);

}  // namespace qv
