// The screen operations of the module, on a screen of 80 columns and 25 rows
// (the module draws on rows 1 to 24), columns and rows from 1: the screen
// half of HostServices, and what the host's screen encoder takes from the
// module's calls. One list for both.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

class ScreenOperations {
  public:
    virtual ~ScreenOperations() = default;

    // Writes one character at the cursor in the current colour.
    virtual void writeChar(std::uint8_t ch) = 0;
    // Writes text as plain characters (never as a format); LF moves to the
    // next line, as the host's formatted write does.
    virtual void writeText(std::string_view text) = 0;
    // Writes text of the board's data (names, descriptions, the fill and tag
    // characters) at the cursor: every byte is drawn as its glyph, none acts
    // as a control, so the layout stays whatever the data holds.
    virtual void writeData(std::string_view text) = 0;
    virtual void moveCursor(int column, int row) = 0;
    virtual void setColour(std::uint8_t attribute) = 0;
    virtual void clearToEndOfLine() = 0;
    // Console: clears the local screen. Extension: writes a form feed (12).
    virtual void clearScreen() = 0;
};

}  // namespace qv
