// qelview: the sysop's preview of a display file. Renders the file as the
// console build shows a prompt's display file, into a window of 80 x 25 over
// a cleared screen, and shows the result on the terminal (waiting for a
// key), or prints it as cells (--cells) or as text (--text). --sauce prints
// the file's SAUCE record instead. Exit code 0; 1 when the file cannot be
// read, has no SAUCE record (--sauce) or the terminal cannot show the
// screen; 2 after a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/Cp437.h"
#include "config/SauceRecord.h"
#include "console/DisplayFileViewer.h"
#include "localfiles/LocalFileServices.h"
#include "platform/PcScreen.h"
#include "terminal/ProgramOptions.h"
#include "terminal/Terminal.h"
#include "terminal/TerminalPresenter.h"
#include "terminal/TerminfoControls.h"

namespace qv {
namespace {

constexpr ProgramDescription kProgram{
    "qelview", kQuorvikRelease,
    "usage: qelview [--cells | --text | --sauce] [--mode N] [--at X,Y] [--utf8 | --cp437] FILE\n"
    "Shows a display file (.ANS, .AVT, .ASC) as the console module draws it.\n"
    "  --cells     print the final screen as hex cells (character, attribute)\n"
    "  --text      print the final screen as text\n"
    "  --sauce     print the file's SAUCE record (title, author, group, date,\n"
    "              size, font) instead\n"
    "  --mode N    video mode to set first (decimal or 0x hex)\n"
    "  --at X,Y    column and row where output starts (default 0,0)\n"
    "  --utf8      send text in UTF-8, whatever the locale says\n"
    "  --cp437     send text as code page 437 bytes\n"
    "  --help      show this text\n"
    "  --version   show the version\n"};

enum class Output { kTerminal, kCells, kText, kSauce };

struct Options {
    Output output = Output::kTerminal;
    std::optional<GlyphEncoding> encoding;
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

// What is wrong with an argument that parseArguments does not take.
std::string wrongArgument(std::string_view argument, bool hasValue) {
    std::string text(argument);
    if (!hasValue && (argument == "--mode" || argument == "--at")) {
        return text + " needs a value";
    }
    if (!argument.empty() && argument[0] == '-') {
        return "unknown option " + text;
    }
    return "one file only: " + text;
}

// The options; none after --help or --version, or after writing what is
// wrong to standard error, with exitCode set.
std::optional<Options> parseArguments(int argc, char** argv, int& exitCode) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::optional<int> answered = answerStandardOption(argument, kProgram, std::cout)) {
            exitCode = *answered;
            return std::nullopt;
        } else if (argument == "--cells") {
            options.output = Output::kCells;
        } else if (argument == "--text") {
            options.output = Output::kText;
        } else if (argument == "--sauce") {
            options.output = Output::kSauce;
        } else if (std::optional<GlyphEncoding> encoding = encodingOption(argument)) {
            options.encoding = encoding;
        } else if (argument == "--mode" && hasValue) {
            const std::optional<int> mode = parseNumber(argv[++i], 255);
            if (!mode) {
                exitCode = rejectCommandLine(kProgram, std::string("not a video mode: ") + argv[i],
                                             std::cerr);
                return std::nullopt;
            }
            options.mode = static_cast<std::uint8_t>(*mode);
        } else if (argument == "--at" && hasValue) {
            if (!parsePlace(argv[++i], options)) {
                exitCode = rejectCommandLine(kProgram, std::string("not a place X,Y: ") + argv[i],
                                             std::cerr);
                return std::nullopt;
            }
        } else if (!argument.empty() && argument[0] != '-' && options.file.empty()) {
            options.file = argv[i];
        } else {
            exitCode = rejectCommandLine(kProgram, wrongArgument(argument, hasValue), std::cerr);
            return std::nullopt;
        }
    }
    if (options.file.empty()) {
        exitCode = rejectCommandLine(kProgram, "no file named", std::cerr);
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

void printText(const PcScreen& screen, GlyphEncoding encoding) {
    const bool utf8 = encoding == GlyphEncoding::kUtf8;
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
// terminal on the output, the text form is printed instead. false, after
// saying why, when the terminal is too small or cannot place its cursor.
bool showOnTerminal(const PcScreen& screen, GlyphEncoding encoding) {
    Terminal terminal(0, 1);
    if (!terminal.outputIsTerminal()) {
        printText(screen, encoding);
        return true;
    }
    if (!terminalFits(terminal, screen)) {
        return false;
    }
    const Result<TerminalControls> controls = fullScreenControls();
    if (!controls) {
        std::cerr << "qelview: " << controls.error() << " (--text prints the screen instead)\n";
        return false;
    }
    terminal.enterRawMode();  // without a terminal on the input, any byte (or its end) will do
    terminal.enterFullScreen(*controls);
    TerminalPresenter presenter(terminal, encoding, PcScreen::kRows, *controls);
    presenter.present(screen);
    terminal.read(-1);  // waits without limit
    terminal.restore();
    return true;
}

// Says on standard error that the file cannot be read, and why when the
// system said so.
void reportUnreadable(const std::string& path) {
    std::cerr << "qelview: cannot read " << path;
    if (errno != 0) {
        std::cerr << ": " << std::strerror(errno);
    }
    std::cerr << "\n";
}

// A text field of the file, its bytes as the terminal should get them.
std::string fieldText(std::string_view text, GlyphEncoding encoding) {
    std::string out;
    for (char ch : text) {
        out += terminalGlyph(static_cast<std::uint8_t>(ch), encoding);
    }
    return out;
}

// "CCYY-MM-DD" of a date of eight digits; any other date as it stands.
std::string dateText(const std::string& date) {
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) {
        return date;
    }
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string sizeText(int size) {
    return size > 0 ? std::to_string(size) : std::string("not given");
}

// "Label:" and the value in the column after the labels; an empty value
// leaves the line at its label.
void printField(std::string_view label, const std::string& value) {
    constexpr std::size_t kValueColumn = 9;
    std::cout << label << ':';
    if (!value.empty()) {
        std::cout << std::string(kValueColumn - label.size() - 1, ' ') << value;
    }
    std::cout << '\n';
}

void printSauce(const SauceRecord& record, GlyphEncoding encoding) {
    printField("Title", fieldText(record.title, encoding));
    printField("Author", fieldText(record.author, encoding));
    printField("Group", fieldText(record.group, encoding));
    printField("Date", fieldText(dateText(record.date), encoding));
    printField("Width", sizeText(record.width()));
    printField("Height", sizeText(record.height()));
    printField("Font", fieldText(record.font, encoding));
    for (const std::string& comment : record.comments) {
        printField("Comment", fieldText(comment, encoding));
    }
}

int showSauce(const Options& options, GlyphEncoding encoding) {
    LocalFileServices files;
    SauceRecord record;
    errno = 0;
    switch (readSauce(files, options.file, record)) {
        case SauceLookup::kFound:
            printSauce(record, encoding);
            break;
        case SauceLookup::kNone:
            std::cout << options.file << ": no SAUCE record\n";
            std::cout.flush();
            return 1;
        case SauceLookup::kUnreadable:
            reportUnreadable(options.file);
            return 1;
    }
    std::cout.flush();
    return std::cout.good() ? 0 : 1;
}

int run(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Options> options = parseArguments(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    const GlyphEncoding encoding = chosenEncoding(options->encoding);
    if (options->output == Output::kSauce) {
        return showSauce(*options, encoding);
    }
    PcScreen screen;
    errno = 0;
    const std::optional<Cursor> cursor = render(screen, *options);
    if (!cursor) {
        reportUnreadable(options->file);
        return 1;
    }
    switch (options->output) {
        case Output::kCells:
            printCells(screen, *cursor);
            break;
        case Output::kText:
            printText(screen, encoding);
            break;
        case Output::kTerminal:
            if (!showOnTerminal(screen, encoding)) {
                return 1;
            }
            break;
        case Output::kSauce:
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
