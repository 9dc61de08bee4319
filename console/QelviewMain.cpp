// qelview: the sysop's preview of a display file. Renders the file as the
// console build shows a prompt's display file, into a window of 80 x 25 over
// a cleared screen, and shows the result on the terminal (waiting for a
// key), or prints it as cells (--cells) or as text (--text).
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/DisplayFileViewer.h"
#include "host/local/LocalFileServices.h"
#include "platform/Cp437.h"
#include "platform/PcScreen.h"
#include "platform/Terminal.h"
#include "platform/TerminalPresenter.h"

namespace qv {
namespace {

constexpr const char* kUsage =
    "usage: qelview [--cells | --text] [--mode N] [--at X,Y] FILE\n"
    "  --cells     print the final screen as hex cells (character, attribute)\n"
    "  --text      print the final screen as text\n"
    "  --mode N    video mode to set first (decimal or 0x hex)\n"
    "  --at X,Y    column and row where output starts (default 0,0)\n";

enum class Output { kTerminal, kCells, kText };

struct Options {
    Output output = Output::kTerminal;
    std::optional<std::uint8_t> mode;
    int atX = 0;
    int atY = 0;
    std::string file;
};

// A number of 0 to max, decimal or with a 0x prefix in hex; none otherwise.
std::optional<int> parseNumber(std::string_view text, int max) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (char ch : text) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        }
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > max) {
            return std::nullopt;
        }
    }
    return value;
}

bool parsePlace(std::string_view text, Options& options) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    const std::optional<int> x = parseNumber(text.substr(0, comma), 255);
    const std::optional<int> y = parseNumber(text.substr(comma + 1), 255);
    if (!x || !y) {
        return false;
    }
    options.atX = *x;
    options.atY = *y;
    return true;
}

// The options, or none after writing what is wrong to standard error.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--cells") {
            options.output = Output::kCells;
        } else if (argument == "--text") {
            options.output = Output::kText;
        } else if (argument == "--mode" && hasValue) {
            const std::optional<int> mode = parseNumber(argv[++i], 255);
            if (!mode) {
                std::cerr << "qelview: not a video mode: " << argv[i] << "\n";
                return std::nullopt;
            }
            options.mode = static_cast<std::uint8_t>(*mode);
        } else if (argument == "--at" && hasValue) {
            if (!parsePlace(argv[++i], options)) {
                std::cerr << "qelview: not a place X,Y: " << argv[i] << "\n";
                return std::nullopt;
            }
        } else if (!argument.empty() && argument[0] != '-' && options.file.empty()) {
            options.file = argv[i];
        } else {
            std::cerr << kUsage;
            return std::nullopt;
        }
    }
    if (options.file.empty()) {
        std::cerr << kUsage;
        return std::nullopt;
    }
    return options;
}

struct Cursor {
    int x = 0;
    int y = 0;
};

// Renders the file; the window's cursor where the output ended, or none
// when the file cannot be opened.
std::optional<Cursor> render(PcScreen& screen, const Options& options) {
    if (options.mode) {
        screen.setMode(*options.mode);
    }
    screen.setCursor(screen.activePage(), static_cast<std::uint8_t>(options.atY),
                     static_cast<std::uint8_t>(options.atX));
    LocalFileServices files;
    DisplayFileViewer viewer(screen, files, options.file);
    if (!viewer.opened()) {
        return std::nullopt;
    }
    viewer.run();
    const TextWindow& window = viewer.interpreter()->window();
    return Cursor{window.cursorX(), window.cursorY()};
}

// The cell (character, attribute) that the screen shows; a graphics mode
// shows no text, which reads as blanks.
std::uint16_t cellAt(const PcScreen& screen, int column, int row) {
    const std::uint8_t* cells = screen.visibleCells();
    if (cells == nullptr) {
        return 0x2007;
    }
    const std::size_t at = (static_cast<std::size_t>(row) * screen.columns() + column) * 2;
    return static_cast<std::uint16_t>(cells[at] << 8 | cells[at + 1]);
}

int screenColumns(const PcScreen& screen) {
    return screen.visibleCells() != nullptr ? screen.columns() : 80;
}

void printCells(const PcScreen& screen, const Cursor& cursor) {
    const int columns = screenColumns(screen);
    for (int row = 0; row < PcScreen::kRows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", cellAt(screen, column, row));
            if (column > 0) {
                line += ' ';
            }
            line += hex;
        }
        std::cout << line << "\n";
    }
    std::cout << "cursor " << cursor.x << " " << cursor.y << "\n";
}

void printText(const PcScreen& screen) {
    const bool utf8 = Terminal::localeIsUtf8();
    const int columns = screenColumns(screen);
    for (int row = 0; row < PcScreen::kRows; ++row) {
        int end = columns;
        while (end > 0 && ((cellAt(screen, end - 1, row) >> 8) == ' ' ||
                           (cellAt(screen, end - 1, row) >> 8) == 0)) {
            --end;
        }
        std::string line;
        for (int column = 0; column < end; ++column) {
            const auto ch = static_cast<std::uint8_t>(cellAt(screen, column, row) >> 8);
            if (utf8) {
                line += cp437ToUtf8(ch);
            } else {
                line += static_cast<char>(ch);
            }
        }
        std::cout << line << "\n";
    }
}

// false, after saying so on standard error, when the terminal is smaller
// than the screen: its rows would wrap and scroll the picture away.
bool terminalFits(const Terminal& terminal, const PcScreen& screen) {
    const std::optional<TerminalSize> size = terminal.size();
    const int columns = screenColumns(screen);
    if (!size || (size->columns >= columns && size->rows >= PcScreen::kRows)) {
        return true;
    }
    std::cerr << "qelview: the screen needs a terminal of " << columns << " x " << PcScreen::kRows
              << " characters; this one is " << size->columns << " x " << size->rows
              << " (--text prints the screen instead)\n";
    return false;
}

// Mirrors the screen onto the terminal and waits for a key. Without a
// terminal on the output, the text form is printed instead. false when the
// terminal is too small to show it.
bool showOnTerminal(const PcScreen& screen) {
    Terminal terminal(0, 1);
    if (!terminal.outputIsTerminal()) {
        printText(screen);
        return true;
    }
    if (!terminalFits(terminal, screen)) {
        return false;
    }
    const GlyphEncoding encoding =
        Terminal::localeIsUtf8() ? GlyphEncoding::kUtf8 : GlyphEncoding::kCp437;
    terminal.enterRawMode();  // without a terminal on the input, any byte (or its end) will do
    terminal.enterFullScreen();
    TerminalPresenter presenter(terminal, encoding);
    presenter.present(screen);
    terminal.read(-1);  // waits without limit
    terminal.restore();
    return true;
}

int run(int argc, char** argv) {
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        return 1;
    }
    PcScreen screen;
    const std::optional<Cursor> cursor = render(screen, *options);
    if (!cursor) {
        std::cerr << "qelview: cannot read " << options->file << "\n";
        return 1;
    }
    switch (options->output) {
        case Output::kCells:
            printCells(screen, *cursor);
            break;
        case Output::kText:
            printText(screen);
            break;
        case Output::kTerminal:
            if (!showOnTerminal(screen)) {
                return 1;
            }
            break;
    }
    std::cout.flush();
    return std::cout.good() ? 0 : 1;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    return qv::run(argc, argv);
}
