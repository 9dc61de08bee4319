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
#include "terminal/TerminalGlyphs.h"

namespace qv {

class ScreenEncoder {
  public:
    // colours: the form of the bright colours for the ANSI kind.
    ScreenEncoder(TerminalKind kind, GlyphEncoding glyphs,
                  ColourForm colours = ColourForm::kBoldBright);
    ~ScreenEncoder();

    void writeChar(std::uint8_t ch) { drawing_->writeChar(ch); }
    void writeText(std::string_view text) { drawing_->writeText(text); }
    // Text from the board's data: every byte is a glyph.
    void writeData(std::string_view text) { drawing_->writeData(text); }
    void moveCursor(int column, int row) { drawing_->moveCursor(column, row); }
    void setColour(std::uint8_t attribute) { drawing_->setColour(attribute); }
    void clearToEndOfLine() { drawing_->clearToEndOfLine(); }
    void clearScreen() { drawing_->clearScreen(); }

    // Appends what brings the caller's screen to the drawn one and the
    // caller's cursor to the module's; nothing when they agree (or, with
    // nothing drawn, when the caller's cursor is not known).
    void update(std::string& out) { drawing_->update(out); }
    // The update, then the terminal's cursor brought to the module's also
    // where it is not known, for what comes next from elsewhere (a display
    // file, a transfer, whatever follows the session).
    void settle(std::string& out) { drawing_->settle(out); }
    // True when update would send something.
    bool pending() const { return drawing_->pending(); }
    // A display file (its bytes as stored, code page 437): the update, then
    // from the module's cursor and in its colour the file as the caller takes
    // it (with UTF-8 its bytes from 80h up as UTF-8, the rest as they are).
    // What the file draws, as the system's own interpreter draws it, becomes
    // part of both screens; the module's text goes on where the file left the
    // cursor. The terminal's cursor and colour are taken as not known.
    void sendDisplayFile(std::string_view content, std::string& out) {
        drawing_->sendDisplayFile(content, out);
    }
    // The end of the session: with a farewell, the farewell on the last row
    // of the module's 80 x 24 screen in light grey; the update; then the
    // terminal left as the host found it (TerminalEnding). Nothing is known
    // of what the caller holds afterwards.
    void leave(std::string_view farewell, std::string& out) { drawing_->leave(farewell, out); }
    // Bytes went to the caller's terminal behind the screen's back (a
    // transfer): nothing is known of what it holds, and the next update after
    // a change sends the whole screen.
    void forgetCaller() { drawing_->forgetCaller(); }
    // A line of the host's own in place of the module's screen: the
    // caller's screen cleared in its kind's form and text at its top left;
    // what the caller holds is forgotten.
    void notice(std::string_view text, std::string& out) { drawing_->notice(text, out); }
    // The whole of the module's screen again, from a cleared one, with the
    // cursor where the module's is.
    void redraw(std::string& out) { drawing_->redraw(out); }

    TerminalKind kind() const { return kind_; }
    GlyphEncoding glyphs() const { return glyphs_; }

    // How the module's drawing reaches the caller: through the screen model
    // and the forms of a kind that addresses its cursor, or as the stream of
    // a teletype (kTty). Chosen once, for the kind.
    class Drawing {
      public:
        virtual ~Drawing() = default;
        virtual void writeChar(std::uint8_t ch) = 0;
        virtual void writeText(std::string_view text) = 0;
        virtual void writeData(std::string_view text) = 0;
        virtual void moveCursor(int column, int row) = 0;
        virtual void setColour(std::uint8_t attribute) = 0;
        virtual void clearToEndOfLine() = 0;
        virtual void clearScreen() = 0;
        virtual void update(std::string& out) = 0;
        virtual void settle(std::string& out) = 0;
        virtual bool pending() const = 0;
        virtual void sendDisplayFile(std::string_view content, std::string& out) = 0;
        virtual void leave(std::string_view farewell, std::string& out) = 0;
        virtual void forgetCaller() = 0;
        virtual void notice(std::string_view text, std::string& out) = 0;
        virtual void redraw(std::string& out) = 0;
    };

  private:
    TerminalKind kind_;
    GlyphEncoding glyphs_;
    std::unique_ptr<Drawing> drawing_;
};

// Bytes from 80h up as UTF-8, the rest unchanged.
std::string highBytesAsUtf8(std::string_view bytes);

}  // namespace qv
