// A terminal of AVATAR/0 as FSC-0025 has it, and nothing more: ^L clears
// the screen in attribute 3 and homes the cursor; ^Y ch n repeats a glyph;
// ^V^A attr sets the attribute (bit 7 off), ^V^B turns blink on, ^V^C to
// ^V^F move one cell up, down, left, right, ^V^G clears to the end of the
// line, ^V^H row column places the cursor; CR, LF, BS and BEL act as on a
// teletype. Everything else below 20h (Esc among them), a ^V command it does
// not know, a ^Y of a control and a place off the screen is a fault, and is
// recorded. Glyphs wrap after column 80 and the screen scrolls below row 25,
// as on a PC; or, with wrapLate, as xterm and many others do: after column
// 80 the cursor stays there until the next glyph, which wraps first (a
// move, CR, LF or BS in between ends the wrap).
//
// With plus, the one AVATAR/0+ command the host may send is known too:
// ^V^L attr rows columns, clear an area from the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"

namespace qv {

class AvatarTerminal {
  public:
    explicit AvatarTerminal(bool plus = false, bool wrapLate = false)
        : plus_(plus), wrapLate_(wrapLate) {
        screen_.fill(Cell{' ', 0x07});
    }

    void feed(const std::string& bytes) {
        for (char c : bytes) {
            feed(static_cast<std::uint8_t>(c));
        }
    }

    const RecordedScreen& screen() const { return screen_; }
    int cursorColumn() const { return column_; }
    int cursorRow() const { return row_; }
    // The faults seen, one line each with the offset of the byte.
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    enum class State { kText, kAfterLead, kArguments, kRepeatChar, kRepeatCount };

    void fault(const std::string& what) {
        faults_.push_back("byte " + std::to_string(offset_) + ": " + what);
    }

    void feed(std::uint8_t byte) {
        // Everything but a glyph ends a late wrap (a glyph handles it).
        const bool glyphByte = state_ == State::kText && byte >= 0x20;
        const bool repeatByte = state_ == State::kRepeatCount;
        if (!glyphByte && !repeatByte && byte != 7) {
            wrapPending_ = false;
        }
        switch (state_) {
            case State::kText:
                text(byte);
                break;
            case State::kAfterLead:
                command(byte);
                break;
            case State::kArguments:
                arguments_.push_back(byte);
                if (arguments_.size() == wanted_) {
                    act();
                    state_ = State::kText;
                }
                break;
            case State::kRepeatChar:
                repeatChar_ = byte;
                state_ = State::kRepeatCount;
                break;
            case State::kRepeatCount:
                if (repeatChar_ < 0x20) {
                    fault("^Y of a control");
                }
                for (int i = 0; i < byte; ++i) {
                    glyph(repeatChar_);
                }
                state_ = State::kText;
                break;
        }
        ++offset_;
    }

    void text(std::uint8_t byte) {
        switch (byte) {
            case 7:
                break;
            case 8:
                column_ = std::max(1, column_ - 1);
                break;
            case 10:
                lineFeed();
                break;
            case 12:
                attribute_ = 0x03;
                screen_.fill(Cell{' ', attribute_});
                column_ = row_ = 1;
                break;
            case 13:
                column_ = 1;
                break;
            case 22:
                state_ = State::kAfterLead;
                break;
            case 25:
                state_ = State::kRepeatChar;
                break;
            default:
                if (byte < 0x20) {
                    fault("control " + std::to_string(byte));
                } else {
                    glyph(byte);
                }
                break;
        }
    }

    void command(std::uint8_t byte) {
        state_ = State::kText;
        command_ = byte;
        arguments_.clear();
        switch (byte) {
            case 1:
                expect(1);
                break;
            case 2:
                attribute_ |= 0x80;
                break;
            case 3:
                row_ = std::max(1, row_ - 1);
                break;
            case 4:
                row_ = std::min(RecordedScreen::kRows, row_ + 1);
                break;
            case 5:
                column_ = std::max(1, column_ - 1);
                break;
            case 6:
                column_ = std::min(RecordedScreen::kColumns, column_ + 1);
                break;
            case 7:
                for (int column = column_; column <= RecordedScreen::kColumns; ++column) {
                    screen_.at(column, row_) = Cell{' ', attribute_};
                }
                break;
            case 8:
                expect(2);
                break;
            case 12:
                if (plus_) {
                    expect(3);
                    break;
                }
                fault("^V^L is AVATAR/0+");
                break;
            default:
                fault("^V " + std::to_string(byte) + " is no AVATAR/0 command");
                break;
        }
    }

    void expect(std::size_t count) {
        wanted_ = count;
        state_ = State::kArguments;
    }

    void act() {
        if (command_ == 1) {
            attribute_ = arguments_[0] & 0x7F;
        } else if (command_ == 8) {
            const int row = arguments_[0];
            const int column = arguments_[1];
            if (row < 1 || row > RecordedScreen::kRows || column < 1 ||
                column > RecordedScreen::kColumns) {
                fault("^V^H off the screen");
                return;
            }
            row_ = row;
            column_ = column;
        } else if (command_ == 12) {
            attribute_ = arguments_[0] & 0x7F;
            for (int row = row_; row < row_ + arguments_[1] && row <= RecordedScreen::kRows;
                 ++row) {
                for (int column = column_;
                     column < column_ + arguments_[2] && column <= RecordedScreen::kColumns;
                     ++column) {
                    screen_.at(column, row) = Cell{' ', attribute_};
                }
            }
        }
    }

    void glyph(std::uint8_t byte) {
        if (wrapPending_) {
            wrapPending_ = false;
            column_ = 1;
            lineFeed();
        }
        screen_.at(column_, row_) = Cell{byte, attribute_};
        if (column_ < RecordedScreen::kColumns) {
            ++column_;
            return;
        }
        if (wrapLate_) {
            wrapPending_ = true;
            return;
        }
        column_ = 1;
        lineFeed();
    }

    void lineFeed() {
        if (row_ < RecordedScreen::kRows) {
            ++row_;
        } else {
            screen_.scrollUp();
        }
    }

    bool plus_;
    bool wrapLate_;
    bool wrapPending_ = false;
    RecordedScreen screen_;
    std::vector<std::string> faults_;
    State state_ = State::kText;
    std::uint8_t command_ = 0;
    std::vector<std::uint8_t> arguments_;
    std::size_t wanted_ = 0;
    std::uint8_t repeatChar_ = 0;
    std::uint8_t attribute_ = 0x03;
    int column_ = 1;
    int row_ = 1;
    std::size_t offset_ = 0;
};

}  // namespace qv
