// The caller's screen: turns the module's screen operations (write a
// character or text, move the cursor, set the colour, clear to the end of
// the line, clear the screen) into the bytes of an ANSI or an AVATAR/0
// terminal, appended to a string.
//
// The encoder keeps the screen model of a DOS console (80 x 25, columns and
// rows from 1, wrapping after column 80, scrolling below row 25) and what it
// knows of the caller's terminal: where its cursor is and which colour is in
// force. A colour is sent only when it differs from the one in force, just
// before something is drawn; a cursor move only when the terminal's cursor is
// not already where the next thing is drawn, in the shortest form the
// terminal kind has (CR, a relative move, or an absolute one).
//
// Glyphs go out in code page 437 as they are, except the bytes that would
// act on the terminal (NUL, FF, ^V, ^Y, ESC), which are sent as a picture;
// with UTF-8 every glyph is its UTF-8 form. BEL, BS, TAB, LF and CR act.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TerminalGlyphs.h"

namespace qv {

// kTty: a terminal without ANSI or AVATAR; colours, cursor moves and
// clearing to the end of the line are not sent, and a clear screen is a new
// line.
enum class TerminalKind { kAnsi, kAvatar, kTty };

class ScreenEncoder {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    ScreenEncoder(TerminalKind kind, GlyphEncoding glyphs) : kind_(kind), glyphs_(glyphs) {}

    // One character (the host's write-a-character): LF moves down in the same
    // column; FF clears the screen.
    void writeChar(std::uint8_t ch, std::string& out);
    // Text (the host's formatted write): as writeChar, except that LF moves to
    // column 1 of the next row.
    void writeText(std::string_view text, std::string& out);
    void moveCursor(int column, int row);
    void setColour(std::uint8_t attribute) { colour_ = attribute; }
    void clearToEndOfLine(std::string& out);
    // Clears the whole screen in the current colour and homes the cursor.
    void clearScreen(std::string& out);
    // Sends the cursor move and the colour still pending, so that what
    // follows starts where the model's cursor is.
    void syncTerminal(std::string& out);
    // Bytes went to the terminal behind the encoder's back (a display file):
    // its colour is not known, and its cursor is where those bytes left it,
    // which the model follows (what comes next is drawn there) until the
    // next cursor move or clear screen.
    void forgetTerminal();

    TerminalKind kind() const { return kind_; }
    GlyphEncoding glyphs() const { return glyphs_; }

  private:
    struct Position {
        int column;
        int row;
        bool operator==(const Position& other) const {
            return column == other.column && row == other.row;
        }
    };

    // Brings the terminal's cursor to the model's.
    void syncCursor(std::string& out);
    void syncColour(std::string& out);
    void drawGlyph(std::uint8_t ch, std::string& out);
    void control(std::uint8_t ch, std::string& out);
    void lineFeed();

    TerminalKind kind_;
    GlyphEncoding glyphs_;
    Position cursor_{1, 1};
    std::uint8_t colour_ = 0x07;
    std::optional<Position> terminalCursor_;
    // Set by forgetTerminal: the cursor is wherever the terminal's is.
    bool followingTerminal_ = false;
    std::optional<std::uint8_t> terminalColour_;
};

}  // namespace qv
