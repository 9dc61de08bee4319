// The final bytes of the ANSI control sequences that display files use
// (ECMA-48 names in the comments), each family in its own function.
#include <algorithm>

#include "console/GraphicRendition.h"
#include "console/TerminalInterpreter.h"

namespace qv {

namespace {

// The repeat count of @ A B C D L M P: the one parameter when exactly one
// nonzero parameter is given, else 1.
int countOf(const SequenceParameters& parameters) {
    return parameters.count == 1 && parameters[0] != 0 ? parameters[0] : 1;
}

}  // namespace

void TerminalInterpreter::actOnSequence(std::uint8_t finalByte,
                                        const SequenceParameters& parameters) {
    switch (finalByte) {
        case 'H':
        case 'f':
            cursorPosition(parameters);  // CUP, HVP
            break;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
            cursorMove(finalByte, parameters);  // CUU, CUD, CUF, CUB
            break;
        case 'J':
            eraseInDisplay(parameters);  // ED
            break;
        case 'K':
            eraseInLine(parameters);  // EL
            break;
        case 'L':
            insertLines(parameters);  // IL
            break;
        case 'M':
            deleteLines(parameters);  // DL
            break;
        case '@':
            insertBlanks(parameters);  // ICH
            break;
        case 'P':
            deleteCharacters(parameters);  // DCH
            break;
        case 'h':
        case 'l':
            setWrapMode(finalByte, parameters);  // SM, RM: only mode 7, autowrap
            break;
        case 'm':
            selectGraphicRendition(parameters);  // SGR
            break;
        case 's':
            saveCursor(parameters);
            break;
        case 'u':
            restoreCursor(parameters);
            break;
        default:
            break;  // the status request n among them: nothing is answered
    }
}

// Row p1 and column p2, both from 1; the column only when exactly two
// parameters are given.
void TerminalInterpreter::cursorPosition(const SequenceParameters& parameters) {
    const int row = parameters.count >= 1 && parameters[0] != 0 ? parameters[0] : 1;
    const int column = parameters.count == 2 && parameters[1] != 0 ? parameters[1] : 1;
    window_.moveCursorTo(column - 1, row - 1);
}

void TerminalInterpreter::cursorMove(std::uint8_t finalByte, const SequenceParameters& parameters) {
    const int count = countOf(parameters);
    int x = window_.cursorX();
    int y = window_.cursorY();
    switch (finalByte) {
        case 'A':
            y -= count;
            break;
        case 'B':
            y += count;
            break;
        case 'C':
            x += count;
            break;
        default:
            x -= count;
            break;
    }
    window_.moveCursorTo(x, y);
}

void TerminalInterpreter::eraseInDisplay(const SequenceParameters& parameters) {
    const int mode = parameters[0];
    if (mode == 0) {
        window_.clearToEnd();
    } else if (mode == 1) {
        window_.clearToStart();
    } else {
        window_.clearWindow();
    }
}

void TerminalInterpreter::eraseInLine(const SequenceParameters& parameters) {
    const int mode = parameters[0];
    const std::int16_t x = window_.cursorX();
    const std::int16_t y = window_.cursorY();
    if (mode == 0) {
        window_.fillCells(x, y, static_cast<std::int16_t>(window_.width() - x));
    } else if (mode == 1) {
        window_.fillCells(0, y, x);
    } else {
        window_.fillCells(0, y, window_.width());
    }
}

// IL: the cursor's row and the rows below it move down count rows, and blank
// rows come in at the cursor. The count is cut to the height: past it every
// row from the cursor down is blank anyway.
void TerminalInterpreter::insertLines(const SequenceParameters& parameters) {
    const TextWindow& w = window_;
    const auto count = static_cast<std::int16_t>(std::min(countOf(parameters), int{w.height()}));
    window_.scrollAreaDown(0, w.cursorY(), w.width(), w.height(), count);
}

// DL: count rows from the cursor's go, the rows below them move up, and
// blank rows come in at the bottom.
void TerminalInterpreter::deleteLines(const SequenceParameters& parameters) {
    const TextWindow& w = window_;
    const auto count = static_cast<std::int16_t>(std::min(countOf(parameters), int{w.height()}));
    window_.scrollAreaUp(0, w.cursorY(), w.width(), w.height(), count);
}

// Each blank goes in with insertChar, so it wraps and scrolls like text.
// Without wrapping the cursor sticks in the last column after width blanks
// and more change nothing. With wrapping, after 2 x width x height blanks
// the whole window is blank and the cursor sits on the last row at a column
// that depends only on the count modulo width; the count is reduced to that.
void TerminalInterpreter::insertBlanks(const SequenceParameters& parameters) {
    const int width = window_.width();
    const int height = window_.height();
    if (width <= 0 || height <= 0) {
        return;
    }
    int count = countOf(parameters);
    if (!window_.wrapAtEdge()) {
        count = std::min(count, width);
    } else if (count > 2 * width * height + width) {
        count = 2 * width * height + (count - 2 * width * height) % width;
    }
    for (int i = 0; i < count; ++i) {
        window_.insertChar(' ');
    }
}

// Past width repetitions every cell from the cursor on is blank.
void TerminalInterpreter::deleteCharacters(const SequenceParameters& parameters) {
    const int count = std::min(countOf(parameters), int{window_.width()});
    for (int i = 0; i < count; ++i) {
        window_.deleteChar();
    }
}

void TerminalInterpreter::setWrapMode(std::uint8_t finalByte,
                                      const SequenceParameters& parameters) {
    if (parameters.count >= 1 && parameters[0] == 7) {
        window_.setWrapAtEdge(finalByte == 'h');
    }
}

void TerminalInterpreter::selectGraphicRendition(const SequenceParameters& parameters) {
    window_.setAttribute(applyGraphicRendition(window_.attribute(), parameters));
}

void TerminalInterpreter::saveCursor(const SequenceParameters&) {
    window_.saveCursor();
}

void TerminalInterpreter::restoreCursor(const SequenceParameters&) {
    window_.restoreCursor();
}

}  // namespace qv
