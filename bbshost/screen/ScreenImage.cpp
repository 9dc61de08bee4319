/*
 * Fills, scrolls and compares whole rows of the image, which lie one after another in a single
 * array.
 */
#include "bbshost/screen/ScreenImage.h"

#include <algorithm>

namespace qv {

void ScreenImage::fillRow(int row, int from, ScreenCell cell) {
    // From column 5 of row 2 this fills cells 84 to 159.
    std::fill(cells_.begin() + index(from, row), cells_.begin() + index(1, row) + kColumns, cell);
}

void ScreenImage::scrollUp() {
    // The ranges overlap, which a forward copy allows because the destination starts first; row 25
    // keeps its old cells until the fill.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    fillRow(kRows, 1, ScreenCell{});
}

bool ScreenImage::rowLooksLike(const ScreenImage& other, int row) const {
    for (int column = 1; column <= kColumns; ++column) {
        if (!at(column, row).looksLike(other.at(column, row))) {
            return false;
        }
    }
    return true;
}

}  // namespace qv
