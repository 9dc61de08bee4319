/*
 * Builds the text of the whole screen at each call and compares it with the copy kept from the
 * last frame; only a difference reaches the sink, as one write.
 */
#include "terminal/TerminalTextPresenter.h"

#include <algorithm>

#include "terminal/TerminalGlyphs.h"

namespace qv {

TerminalTextPresenter::TerminalTextPresenter(ByteSink& sink, GlyphEncoding encoding, int rows)
    : sink_(sink), encoding_(encoding), rows_(std::clamp(rows, 1, PcScreen::kRows)) {}

std::string TerminalTextPresenter::screenText(const PcScreen& screen, GlyphEncoding encoding,
                                              int rows) {
    std::string text;
    const std::uint8_t* cells = screen.visibleCells();
    int columns = screen.columns();
    for (int row = 0; row < rows; ++row) {
        int used = 0;  // columns up to the last one that is not blank
        // Null cells leave used at 0, so each row still gives its newline.
        for (int column = 0; cells != nullptr && column < columns; ++column) {
            std::uint8_t ch = cells[(row * columns + column) * 2];
            // A blank before a later glyph is kept: "A", 0, "B" and then spaces give used = 3, and
            // all three cells are sent.
            if (ch != ' ' && ch != 0 && ch != 0xFF) {
                used = column + 1;
            }
        }
        for (int column = 0; column < used; ++column) {
            text += terminalGlyph(cells[(row * columns + column) * 2], encoding);
        }
        text += '\n';
    }
    return text;
}

void TerminalTextPresenter::present(const PcScreen& screen) {
    std::string text = screenText(screen, encoding_, rows_);
    if (presented_ && text == last_) {
        return;
    }
    sink_.write(text + "\f\n");
    last_ = std::move(text);
    presented_ = true;
}

}  // namespace qv
