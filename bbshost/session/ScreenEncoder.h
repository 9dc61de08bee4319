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
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/session/ScreenDifference.h"
#include "bbshost/session/ScreenModel.h"
#include "bbshost/session/TerminalForms.h"
#include "platform/TerminalGlyphs.h"

namespace qv {

class ScreenEncoder {
  public:
    ScreenEncoder(TerminalKind kind, GlyphEncoding glyphs);

    void writeChar(std::uint8_t ch);
    void writeText(std::string_view text);
    // Text from the board's data: every byte is a glyph.
    void writeData(std::string_view text);
    void moveCursor(int column, int row) { model_.moveCursor(column, row); }
    void setColour(std::uint8_t attribute) { model_.setColour(attribute); }
    void clearToEndOfLine() { model_.clearToEndOfLine(); }
    void clearScreen();

    // Appends what brings the caller's screen to the drawn one; nothing when
    // they agree.
    void update(std::string& out);
    // The update, then the terminal's cursor brought to the module's, for
    // what comes next from elsewhere (a display file, a transfer, whatever
    // follows the session).
    void settle(std::string& out);
    // True when update would send something.
    bool pending() const;
    // A display file (its bytes as stored, code page 437): the update, then
    // from the module's cursor and in its colour the file as the caller takes
    // it (with UTF-8 its bytes from 80h up as
    // UTF-8, the rest as they are). What the file draws, as the system's own
    // interpreter draws it, becomes part of both screens; the module's text
    // goes on where the file left the cursor. The terminal's cursor and
    // colour are taken as not known.
    void sendDisplayFile(std::string_view content, std::string& out);
    // Bytes went to the caller's terminal behind the screen's back (a
    // transfer): nothing is known of what it holds, and the next update after
    // a change sends the whole screen.
    void forgetCaller();

    TerminalKind kind() const { return kind_; }
    GlyphEncoding glyphs() const { return glyphs_; }

  private:
    // The kTty stream.
    void streamChar(std::uint8_t ch);

    TerminalKind kind_;
    GlyphEncoding glyphs_;
    ScreenModel model_;
    ScreenDifference difference_;
    std::optional<ScreenImage> shown_;
    TerminalState terminal_;
    std::string stream_;
};

// Bytes from 80h up as UTF-8, the rest unchanged.
std::string highBytesAsUtf8(std::string_view bytes);

}  // namespace qv
