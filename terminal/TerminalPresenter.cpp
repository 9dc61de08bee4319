#include "terminal/TerminalPresenter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {

namespace {

// Unchanged cells between two changed ones that are sent again rather than
// jumped over: a cursor position costs about as much as this many cells.
constexpr int kMaxGap = 4;

// ANSI colour number of each PC colour (the PC has blue in bit 0, ANSI red).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

bool bit(std::uint8_t attribute, int n) {
    return ((attribute >> n) & 1) != 0;
}

// The parameters of a control that is one plain SGR sequence ("\x1b[1;33m"
// gives "1;33", "\x1b[m" gives "0"); none for any other control.
std::optional<std::string_view> sgrParameters(std::string_view control) {
    if (control.size() < 3 || control.compare(0, 2, "\x1b[") != 0 || control.back() != 'm') {
        return std::nullopt;
    }
    std::string_view parameters = control.substr(2, control.size() - 3);
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) {
        return std::nullopt;
    }
    return parameters.empty() ? std::string_view("0") : parameters;
}

}  // namespace

TerminalPresenter::TerminalPresenter(ByteSink& sink, GlyphEncoding encoding, int rows,
                                     const TerminalControls& controls)
    : sink_(sink),
      encoding_(encoding),
      controls_(controls),
      rows_(std::clamp(rows, 1, PcScreen::kRows)) {}

bool TerminalPresenter::Rendition::operator==(const Rendition& other) const {
    return foreground == other.foreground && background == other.background && bold == other.bold &&
           blink == other.blink && reverse == other.reverse;
}

void TerminalPresenter::invalidate() {
    columns_ = 0;
    shown_.clear();
    rendition_.reset();
    cursorRow_ = cursorColumn_ = -1;
    cursorVisible_.reset();
}

void TerminalPresenter::setRows(int rows) {
    rows = std::clamp(rows, 1, PcScreen::kRows);
    if (rows != rows_) {
        rows_ = rows;
        invalidate();
    }
}

void TerminalPresenter::present(const PcScreen& screen) {
    const std::uint8_t* cells = screen.visibleCells();
    // A graphics mode has no text to show; without cursor addressing no
    // cell can be put in its place.
    if (cells == nullptr || !controls_.addressesCursor()) {
        return;
    }
    out_.clear();
    if (screen.columns() != columns_) {
        // A new geometry: what the terminal shows is of no use any more.
        columns_ = screen.columns();
        shown_.assign(static_cast<std::size_t>(columns_) * rows_, Shown{});
        out_ += controls_.resetAttributes;
        out_ += controls_.clearScreen;
        rendition_.reset();
        cursorRow_ = cursorColumn_ = -1;
    }
    for (int row = 0; row < rows_; ++row) {
        presentRow(cells, row, columns_);
    }
    placeCursor(screen);
    if (!out_.empty()) {
        sink_.write(out_);
        presented_ = true;
    }
}

void TerminalPresenter::presentRow(const std::uint8_t* cells, int row, int columns) {
    auto changed = [&](int column) {
        std::size_t i = static_cast<std::size_t>(row) * columns + column;
        const Shown& shown = shown_[i];
        return !shown.known || shown.ch != cells[i * 2] || shown.attribute != cells[i * 2 + 1];
    };
    int column = 0;
    while (column < columns) {
        if (!changed(column)) {
            ++column;
            continue;
        }
        int end = column + 1;  // one past the last changed cell of the run
        for (int next = end; next < columns && next - end <= kMaxGap; ++next) {
            if (changed(next)) {
                end = next + 1;
            }
        }
        sendRun(cells, row, column, end);
        column = end;
    }
}

void TerminalPresenter::sendRun(const std::uint8_t* cells, int row, int from, int to) {
    moveTo(row, from);
    for (int column = from; column < to; ++column) {
        std::size_t i = static_cast<std::size_t>(row) * columns_ + column;
        std::uint8_t ch = cells[i * 2];
        std::uint8_t attribute = cells[i * 2 + 1];
        setAttribute(attribute);
        sendGlyph(ch);
        shown_[i] = Shown{ch, attribute, true};
    }
    // After the last column the terminal waits to wrap: its position is not
    // to be relied on.
    cursorColumn_ = to < columns_ ? to : -1;
}

void TerminalPresenter::moveTo(int row, int column) {
    if (row == cursorRow_ && column == cursorColumn_) {
        return;
    }
    out_ += controls_.moveCursor(row, column);
    cursorRow_ = row;
    cursorColumn_ = column;
}

TerminalPresenter::Rendition TerminalPresenter::renditionOf(std::uint8_t attribute) const {
    Rendition rendition;
    const int foreground = kAnsiColour[attribute & 7];
    const int background = kAnsiColour[(attribute >> 4) & 7];
    const bool bright = bit(attribute, 3);
    if (controls_.colours() >= 16) {
        rendition.foreground = foreground + (bright ? 8 : 0);
        rendition.background = background;
    } else if (controls_.colours() >= 8) {
        rendition.foreground = foreground;
        rendition.background = background;
        rendition.bold = bright;
    } else {
        rendition.bold = bright;
        rendition.reverse = background != 0;
    }
    rendition.blink = bit(attribute, 7);
    return rendition;
}

void TerminalPresenter::setAttribute(std::uint8_t attribute) {
    const Rendition rendition = renditionOf(attribute);
    if (rendition_ && *rendition_ == rendition) {
        return;
    }
    sendControls(renditionChange(rendition));
    rendition_ = rendition;
}

// The controls that take the terminal from its rendition to the new one:
// only what differs, or, when the rendition is not known or an attribute
// must go that the terminal cannot switch off alone, a reset and all of it.
std::vector<std::string_view> TerminalPresenter::renditionChange(const Rendition& to) const {
    const TerminalControls& c = controls_;
    const bool reset = !rendition_ || (rendition_->bold && !to.bold && c.boldOff.empty()) ||
                       (rendition_->blink && !to.blink && c.blinkOff.empty()) ||
                       (rendition_->reverse && !to.reverse);
    const Rendition from = reset ? Rendition{} : *rendition_;
    std::vector<std::string_view> controls;
    if (reset) {
        controls.push_back(c.resetAttributes);
    }
    if (to.foreground >= 0 && to.foreground != from.foreground) {
        controls.push_back(c.foreground[static_cast<std::size_t>(to.foreground)]);
    }
    if (to.background >= 0 && to.background != from.background) {
        controls.push_back(c.background[static_cast<std::size_t>(to.background)]);
    }
    if (to.bold != from.bold) {
        controls.push_back(to.bold ? c.bold : c.boldOff);
    }
    if (to.blink != from.blink) {
        controls.push_back(to.blink ? c.blink : c.blinkOff);
    }
    if (to.reverse && !from.reverse) {
        controls.push_back(c.reverse);
    }
    return controls;
}

void TerminalPresenter::sendControls(const std::vector<std::string_view>& controls) {
    std::string sgr;  // the parameters of plain SGR controls in a row
    auto flush = [&] {
        if (!sgr.empty()) {
            out_ += "\x1b[" + sgr + "m";
        }
        sgr.clear();
    };
    for (std::string_view control : controls) {
        if (std::optional<std::string_view> parameters = sgrParameters(control)) {
            if (!sgr.empty()) {
                sgr += ';';
            }
            sgr += *parameters;
        } else {
            flush();
            out_ += control;
        }
    }
    flush();
}

void TerminalPresenter::sendGlyph(std::uint8_t ch) {
    out_ += terminalGlyph(ch, encoding_);
}

void TerminalPresenter::placeCursor(const PcScreen& screen) {
    std::uint16_t position = screen.cursor(screen.activePage());
    int row = position >> 8;
    int column = position & 0xFF;
    bool visible = (screen.cursorShape() & 0x2000) == 0 && row < rows_ && column < columns_;
    if (visible) {
        moveTo(row, column);
    }
    if (!cursorVisible_ || *cursorVisible_ != visible) {
        out_ += visible ? controls_.showCursor : controls_.hideCursor;
        cursorVisible_ = visible;
    }
}

}  // namespace qv
