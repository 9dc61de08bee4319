/*
 * Keeps two separate text memories and lets the current mode decide which one holds the pages.
 * setMode changes mode, columns, page and cursors together, and page addresses follow from mode
 * and columns, so pointers from pageMemory should be fetched again after a mode change.
 */
#include "platform/PcScreen.h"

namespace qv {

namespace {
int columnsOfMode(std::uint8_t mode) {
    return mode <= 1 ? 40 : 80;
}
}  // namespace

PcScreen::PcScreen() {
    blank(mono_.data(), mono_.size());
    blank(colour_.data(), colour_.size());
}

void PcScreen::blank(std::uint8_t* memory, std::size_t bytes) {
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        memory[i] = 0x20;
        memory[i + 1] = 0x07;
    }
}

PcScreen::VideoState PcScreen::videoState() const {
    return {mode_, static_cast<std::uint8_t>(columns_), page_};
}

bool PcScreen::isTextMode() const {
    return mode_ <= 3 || mode_ == 7;
}

void PcScreen::setMode(std::uint8_t mode) {
    mode_ = mode;
    columns_ = columnsOfMode(mode);
    page_ = 0;
    cursors_.fill(0);
    // Only the memory that the new mode uses is blanked: going from mode 3 to 7 leaves the colour
    // cells as they were, and a graphics mode touches neither.
    if (mode == 7) {
        blank(mono_.data(), mono_.size());
    } else if (isTextMode()) {
        blank(colour_.data(), colour_.size());
    }
}

void PcScreen::setActivePage(std::uint8_t page) {
    if (page < kPages) {
        page_ = page;
    }
}

std::uint8_t* PcScreen::segment(std::uint16_t segment) {
    if (segment == kMonoSegment) {
        return mono_.data();
    }
    if (segment == kColourSegment) {
        return colour_.data();
    }
    return nullptr;
}

const std::uint8_t* PcScreen::segment(std::uint16_t segment) const {
    // The other overload changes no member, so casting const away modifies nothing here.
    return const_cast<PcScreen*>(this)->segment(segment);
}

std::uint8_t* PcScreen::pageMemory(std::uint8_t page) {
    if (!isTextMode() || page >= kPages) {
        return nullptr;
    }
    std::uint8_t* base = mode_ == 7 ? mono_.data() : colour_.data();
    // In 80 columns page 1 starts at 25 * 80 * 2 = 4000, and page 7 ends at 32000, within the
    // 32768 bytes.
    return base + static_cast<std::size_t>(page) * kRows * columns_ * 2;
}

const std::uint8_t* PcScreen::pageMemory(std::uint8_t page) const {
    return const_cast<PcScreen*>(this)->pageMemory(page);
}

void PcScreen::setCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
    if (page < kPages) {
        // Row 5, column 10 is stored as 0x050A; neither is checked against the screen size.
        cursors_[page] = static_cast<std::uint16_t>(row << 8 | column);
    }
}

std::uint16_t PcScreen::cursor(std::uint8_t page) const {
    return page < kPages ? cursors_[page] : 0;
}

}  // namespace qv
