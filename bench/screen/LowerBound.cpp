/*
 * Prices the change from one screen to the next by walking the rows from left to right, skipping
 * cells that look the same and adding up moves, colour forms, glyphs and repeats. The cursor and
 * colour in state_ are updated along the way and kept between calls, so steps must be passed in
 * the order they are shown.
 */
#include "bench/screen/LowerBound.h"

namespace qv {

namespace {

constexpr int kLongestRepeat = 255;

bool changed(const ScreenImage& before, const ScreenImage& after, int column, int row) {
    return !before.at(column, row).looksLike(after.at(column, row));
}

}  // namespace

std::size_t LowerBound::step(const ScreenImage& before, const ScreenImage& after,
                             ScreenPosition cursor) {
    std::size_t bytes = 0;
    for (int row = 1; row <= ScreenImage::kRows; ++row) {
        int column = 1;
        while (column <= ScreenImage::kColumns) {
            if (!changed(before, after, column, row)) {
                ++column;
                continue;
            }
            bytes += forms_.moveForm(state_.cursor, ScreenPosition{column, row}).size();
            while (column <= ScreenImage::kColumns && changed(before, after, column, row)) {
                const ScreenCell& cell = after.at(column, row);
                // A blank keeps the current colour when the backgrounds agree: with 0x1F in force,
                // a blank whose background is 0x10 adds no colour form. With no colour known yet,
                // even a blank pays for one.
                if (!cell.blank() || !state_.colour ||
                    (*state_.colour & 0xF0) != cell.background()) {
                    bytes += forms_.colourForm(state_.colour, cell.attribute).size();
                    state_.colour = cell.attribute;
                }
                // Uses the colour in force, which for a blank may differ from the cell's own
                // attribute.
                const ScreenCell shown{cell.ch, *state_.colour};
                int count = 1;
                while (forms_.shortestRepeat() > 0 && column + count <= ScreenImage::kColumns &&
                       count < kLongestRepeat && changed(before, after, column + count, row) &&
                       shown.looksLike(after.at(column + count, row))) {
                    ++count;
                }
                // A run that is too short is charged one glyph, and the loop looks at its next
                // cell afresh. With a shortest repeat of 4, three equal cells cost 3 bytes.
                if (forms_.shortestRepeat() == 0 || count < forms_.shortestRepeat()) {
                    count = 1;
                    bytes += 1;
                } else {
                    bytes += forms_.repeat(cell.ch, count).size();
                }
                column += count;
            }
            // After the last column the cursor counts as unknown, so the next move cannot start
            // from it.
            state_.cursor = column <= ScreenImage::kColumns
                                ? std::optional<ScreenPosition>(ScreenPosition{column, row})
                                : std::nullopt;
        }
    }
    bytes += forms_.moveForm(state_.cursor, cursor).size();
    state_.cursor = cursor;
    return bytes;
}

}  // namespace qv
