#include "bbshost/screen/ScreenDifference.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "base/ControlBytes.h"
#include "codepage/Cp437.h"

namespace qv {

namespace {

constexpr int kColumns = ScreenImage::kColumns;
constexpr int kRows = ScreenImage::kRows;
constexpr int kLongestRepeat = 255;
// Past this many changed rows, clearing the screen first is tried as well.
constexpr int kRowsWorthAClear = kRows / 2;

// The bytes a terminal of any kind here acts on rather than draws.
bool actsOnTerminal(std::uint8_t ch) {
    using namespace control;
    for (std::uint8_t acting : {kNul, kBell, kBackspace, kTab, kLineFeed, kFormFeed,
                                kCarriageReturn, kAvatarLead, kRepeat, kEscape}) {
        if (ch == acting) {
            return true;
        }
    }
    return false;
}

// The changes of one row: the cells the terminal holds in it (`there`)
// made to look like the drawn ones.
class RowWriter {
  public:
    RowWriter(const ScreenDifference& difference, const TerminalForms& forms,
              const ScreenImage& drawn, const ScreenImage& shown, int row)
        : difference_(difference), forms_(forms), drawn_(drawn), row_(row) {
        for (int column = 1; column <= kColumns; ++column) {
            there_[column - 1] = shown.at(column, row);
        }
    }

    // Columns at which clearing the rest of the row may pay: where a run of
    // blanks begins that has, at or after it, a blank on its background to
    // be drawn (a clear saves nothing else).
    std::vector<int> clearPoints() const {
        std::vector<int> points;
        // Backgrounds (bits 4 to 7) of the blanks to be drawn from a column on.
        std::uint32_t wanted = 0;
        for (int column = kColumns; column >= 1; --column) {
            const ScreenCell& cell = drawn(column);
            if (cell.blank() && needs(column)) {
                wanted |= 1u << (cell.background() >> 4);
            }
            const bool startsBlanks =
                cell.blank() && (column == 1 || !drawn(column - 1).blank() ||
                                 drawn(column - 1).background() != cell.background());
            if (startsBlanks && (wanted & (1u << (cell.background() >> 4))) != 0) {
                points.push_back(column);
            }
        }
        return points;
    }

    // Whether the row can be written so without a glyph in the last cell
    // of the screen, which would scroll a terminal that wraps at once.
    bool keepsTheLastCell(int clearFrom) const {
        return row_ < kRows || clearFrom != 0 || !needs(kColumns);
    }

    // Draws the row, clearing from column clearFrom on first (0: no clear).
    void write(int clearFrom, TerminalState& state, std::string& out) {
        if (clearFrom == 0) {
            drawRange(1, kColumns, state, out);
            return;
        }
        drawRange(1, clearFrom - 1, state, out);
        forms_.move(state, ScreenPosition{clearFrom, row_}, out);
        colourForBlank(clearFrom, state, out);
        out += forms_.clearToEndOfLine();
        for (int column = clearFrom; column <= kColumns; ++column) {
            there_[column - 1] = ScreenCell{' ', *state.colour};
        }
        drawRange(clearFrom, kColumns, state, out);
    }

  private:
    const ScreenCell& drawn(int column) const { return drawn_.at(column, row_); }
    bool needs(int column) const { return !there_[column - 1].looksLike(drawn(column)); }

    int nextNeed(int from, int to) const {
        for (int column = from; column <= to; ++column) {
            if (needs(column)) {
                return column;
            }
        }
        return 0;
    }

    int lastNeed(int from, int to) const {
        for (int column = to; column >= from; --column) {
            if (needs(column)) {
                return column;
            }
        }
        return 0;
    }

    // The attribute of the next glyph that is not a blank to be drawn after
    // column, none when there is none.
    std::optional<std::uint8_t> nextColour(int column) const {
        for (int next = column + 1; next <= kColumns; ++next) {
            if (needs(next) && !drawn(next).blank()) {
                return drawn(next).attribute;
            }
        }
        return std::nullopt;
    }

    // A colour for the blank at column: the one in force when its
    // background fits, else the cheapest of the blank's own and the next
    // glyph's colour (when that has the background), counting the change
    // that the next glyph will need.
    void colourForBlank(int column, TerminalState& state, std::string& out) const {
        const ScreenCell& cell = drawn(column);
        if (state.colour && (*state.colour & 0xF0) == cell.background()) {
            return;
        }
        const std::optional<std::uint8_t> next = nextColour(column);
        std::uint8_t best = cell.attribute;
        if (next && (*next & 0xF0) == cell.background()) {
            const auto cost = [&](std::uint8_t colour) {
                return forms_.colourForm(state.colour, colour).size() +
                       forms_.colourForm(colour, *next).size();
            };
            if (cost(*next) <= cost(best)) {
                best = *next;
            }
        }
        forms_.colour(state, best, out);
    }

    void colourFor(int column, TerminalState& state, std::string& out) const {
        if (drawn(column).blank()) {
            colourForBlank(column, state, out);
        } else {
            forms_.colour(state, drawn(column).attribute, out);
        }
    }

    void advance(int column, TerminalState& state) const {
        if (column < kColumns) {
            state.cursor = ScreenPosition{column + 1, row_};
        } else {
            state.cursor.reset();
        }
    }

    // Draws the cell at column (and, as one repeat, the equal cells after
    // it up to `until`); returns the column after the last one drawn.
    int drawAt(int column, int until, TerminalState& state, std::string& out) {
        colourFor(column, state, out);
        const ScreenCell shown{drawn(column).ch, *state.colour};
        const std::string_view glyph = difference_.glyph(shown.ch);
        int count = 1;
        if (forms_.shortestRepeat() > 0 && glyph.size() == 1) {
            while (column + count <= until && count < kLongestRepeat &&
                   shown.looksLike(drawn(column + count))) {
                ++count;
            }
        }
        if (count < forms_.shortestRepeat() || forms_.shortestRepeat() == 0) {
            count = 1;
            out += glyph;
        } else {
            out += forms_.repeat(static_cast<std::uint8_t>(glyph[0]), count);
        }
        for (int i = 0; i < count; ++i) {
            there_[column + i - 1] = shown;
        }
        advance(column + count - 1, state);
        return column + count;
    }

    // Draws every cell from column to until (all of them).
    void drawAll(int column, int until, TerminalState& state, std::string& out) {
        while (column <= until) {
            column = drawAt(column, until, state, out);
        }
    }

    // Brings the cursor to column: by a move, or by drawing again the cells
    // between it and column when they are on this row and that is shorter
    // (counting the colour the cell at column needs).
    void reach(int column, TerminalState& state, std::string& out) {
        const std::optional<ScreenPosition> at = state.cursor;
        if (at && at->row == row_ && at->column < column) {
            TerminalState moved = state;
            std::string byMove;
            forms_.move(moved, ScreenPosition{column, row_}, byMove);
            colourFor(column, moved, byMove);
            RowWriter again = *this;
            TerminalState redrawn = state;
            std::string byRedraw;
            again.drawAll(at->column, column - 1, redrawn, byRedraw);
            again.colourFor(column, redrawn, byRedraw);
            if (byRedraw.size() < byMove.size()) {
                drawAll(at->column, column - 1, state, out);
                return;
            }
        }
        forms_.move(state, ScreenPosition{column, row_}, out);
    }

    // Draws the cells from..to that need it.
    void drawRange(int from, int to, TerminalState& state, std::string& out) {
        const int last = lastNeed(from, to);
        for (int column = nextNeed(from, to); column != 0; column = nextNeed(column, to)) {
            reach(column, state, out);
            while (column <= to && needs(column)) {
                column = drawAt(column, last, state, out);
            }
            if (column > to) {
                break;
            }
        }
    }

    const ScreenDifference& difference_;
    const TerminalForms& forms_;
    const ScreenImage& drawn_;
    int row_;
    std::array<ScreenCell, kColumns> there_;
};

}  // namespace

std::string_view encodedGlyph(std::uint8_t ch, GlyphEncoding glyphs) {
    if (glyphs == GlyphEncoding::kUtf8) {
        return cp437ToUtf8(ch);
    }
    if (actsOnTerminal(ch)) {
        return terminalGlyph(ch, GlyphEncoding::kCp437);
    }
    static const struct Bytes {
        std::array<char, 256> all{};
        Bytes() {
            for (int i = 0; i < 256; ++i) {
                all[static_cast<std::size_t>(i)] = static_cast<char>(i);
            }
        }
    } bytes;
    return std::string_view(bytes.all.data() + ch, 1);
}

int ScreenDifference::blankRowsFrom(const ScreenImage& drawn, const ScreenImage& shown,
                                    int row) const {
    if (!forms_.clearsAreas()) {
        return 0;
    }
    const ScreenCell first = drawn.at(1, row);
    if (!first.blank() || (first.attribute & 0x80) != 0) {
        return 0;
    }
    int count = 0;
    for (int r = row; r <= kRows && !shown.rowLooksLike(drawn, r); ++r) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!drawn.at(column, r).looksLike(first)) {
                return count;
            }
        }
        ++count;
    }
    return count;
}

void ScreenDifference::sendRows(const ScreenImage& drawn, ScreenImage& shown, TerminalState& state,
                                std::string& out) const {
    for (int row = 1; row <= kRows; ++row) {
        const int blankRows = blankRowsFrom(drawn, shown, row);
        if (blankRows >= 2) {
            const std::uint8_t attribute = drawn.at(1, row).attribute & 0x7F;
            forms_.move(state, ScreenPosition{1, row}, out);
            out += forms_.clearArea(attribute, blankRows, kColumns);
            state.colour = attribute;
            for (int r = row; r < row + blankRows; ++r) {
                shown.fillRow(r, 1, ScreenCell{' ', attribute});
            }
            row += blankRows - 1;
            continue;
        }
        if (shown.rowLooksLike(drawn, row)) {
            continue;
        }
        const RowWriter writer(*this, forms_, drawn, shown, row);
        std::string best;
        TerminalState bestState = state;
        bool first = true;
        std::vector<int> points = writer.clearPoints();
        if (points.empty() || writer.keepsTheLastCell(0)) {
            points.push_back(0);
        }
        for (int clearFrom : points) {
            RowWriter attempt = writer;
            TerminalState tried = state;
            std::string bytes;
            attempt.write(clearFrom, tried, bytes);
            if (first || bytes.size() < best.size()) {
                best = std::move(bytes);
                bestState = tried;
                first = false;
            }
        }
        out += best;
        state = bestState;
        for (int column = 1; column <= kColumns; ++column) {
            shown.at(column, row) = drawn.at(column, row);
        }
    }
}

void ScreenDifference::send(const ScreenImage& drawn, std::optional<ScreenImage>& shown,
                            TerminalState& state, std::string& out) const {
    std::optional<std::string> update;
    TerminalState updated = state;
    if (shown) {
        int changedRows = 0;
        for (int row = 1; row <= kRows; ++row) {
            changedRows += shown->rowLooksLike(drawn, row) ? 0 : 1;
        }
        if (changedRows == 0) {
            return;
        }
        ScreenImage held = *shown;
        update.emplace();
        sendRows(drawn, held, updated, *update);
        if (changedRows <= kRowsWorthAClear) {
            out += *update;
            state = updated;
            shown = drawn;
            return;
        }
    }
    TerminalState cleared = state;
    std::string fresh;
    // The blank of the last cell is most likely the one the screen was
    // cleared with.
    const ScreenCell last = drawn.at(kColumns, kRows);
    ScreenImage blank;
    blank.fill(forms_.clearScreen(cleared, last.blank() ? last : ScreenCell{}, fresh));
    sendRows(drawn, blank, cleared, fresh);
    if (update && update->size() <= fresh.size()) {
        out += *update;
        state = updated;
    } else {
        out += fresh;
        state = cleared;
    }
    shown = drawn;
}

}  // namespace qv
