#include "bench/screen/CursesSteps.h"

#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace qv {

namespace {

// PC colour numbers (blue bit 0, red bit 2) to curses's (red bit 0).
constexpr short kCursesColour[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Colour pairs made as the screens need them; light grey on black is the
// terminal's default pair 0, black the default background.
class Pairs {
  public:
    chtype attributes(std::uint8_t attribute) {
        const int foreground = attribute & 0x07;
        const int background = (attribute >> 4) & 0x07;
        chtype result = 0;
        if ((attribute & 0x08) != 0) {
            result |= A_BOLD;
        }
        if ((attribute & 0x80) != 0) {
            result |= A_BLINK;
        }
        if (foreground == 7 && background == 0) {
            return result;
        }
        const std::pair<int, int> key{foreground, background};
        auto found = pairs_.find(key);
        if (found == pairs_.end()) {
            const short number = static_cast<short>(pairs_.size() + 1);
            init_pair(number, foreground == 7 ? -1 : kCursesColour[foreground],
                      background == 0 ? -1 : kCursesColour[background]);
            found = pairs_.emplace(key, number).first;
        }
        return result | COLOR_PAIR(found->second);
    }

  private:
    std::map<std::pair<int, int>, short> pairs_;
};

long written(std::FILE* out) {
    std::fflush(out);
    return std::ftell(out);
}

}  // namespace

std::vector<std::size_t> cursesSteps(const std::vector<StepResult>& steps) {
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr) {
        return {};
    }
    SCREEN* screen = newterm("pcansi", out, in);
    if (screen == nullptr) {
        return {};
    }
    start_color();
    use_default_colors();
    use_legacy_coding(2);  // code page 437's bytes from 80h up are glyphs
    typeahead(-1);
    Pairs pairs;
    std::vector<std::size_t> bytes;
    long before = written(out);
    for (const StepResult& step : steps) {
        const ScreenImage& image = step.screen;
        for (int row = 1; row <= LINES && row <= ScreenImage::kRows; ++row) {
            for (int column = 1; column <= COLS && column <= ScreenImage::kColumns; ++column) {
                const ScreenCell& cell = image.at(column, row);
                // A blank's foreground shows nowhere: the default one costs
                // curses the fewest colour changes.
                const std::uint8_t attribute =
                    cell.blank() ? static_cast<std::uint8_t>((cell.attribute & 0xF0) | 0x07)
                                 : cell.attribute;
                mvaddch(row - 1, column - 1, cell.ch | pairs.attributes(attribute));
            }
        }
        move(std::min(step.cursor.row, LINES) - 1, step.cursor.column - 1);
        refresh();
        const long after = written(out);
        bytes.push_back(static_cast<std::size_t>(after - before));
        before = after;
    }
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
    return bytes;
}

}  // namespace qv
