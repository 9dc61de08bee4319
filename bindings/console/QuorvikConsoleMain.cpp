// quorvik-console: the module on the local console, in a terminal.
//
// Options: --utf8 or --cp437 (the characters to send, else the locale's),
// --help, --version; the BBS system directory comes from PROBOARD. Exit
// code 0 after a run ended with Esc, 1 when the module could not start, the
// terminal is smaller than 80 x 24 or cannot place its cursor (its terminfo
// entry says), 2 after a wrong command line.
//
// On a terminal the screen is drawn in full-screen mode and the keys are
// read raw; the terminal is put back as it was on every way out. When
// standard output is no terminal, each changed screen is written as plain
// text lines ending in a form-feed line (see TerminalTextPresenter); when
// standard input is no terminal, its bytes are the keys, and its end acts as
// Esc, so that a script such as printf 'jj\033' | quorvik-console ends.
//
// Once the terminal is back, standard error says why the module could not
// start, or names the files it could not look for because their drive is
// not mapped.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "bindings/console/ConsoleHost.h"
#include "bindings/console/ExitReport.h"
#include "bindings/console/TerminalScreen.h"
#include "input/ConsoleKeySource.h"
#include "localfiles/LocalFileServices.h"
#include "module/Quorvik.h"
#include "platform/PcScreen.h"
#include "platform/TickClock.h"
#include "terminal/ProgramOptions.h"
#include "terminal/Terminal.h"
#include "terminal/TerminalKeyboard.h"
#include "terminal/TerminalTextPresenter.h"
#include "terminal/TerminfoControls.h"

namespace {

constexpr qv::ProgramDescription kProgram{
    "quorvik-console", qv::kQuorvikRelease,
    "usage: quorvik-console [--utf8 | --cp437]\n"
    "The Quorvik top files tagger on the local console, for the board whose\n"
    "system directory PROBOARD names.\n"
    "  --utf8      send the screen in UTF-8, whatever the locale says\n"
    "  --cp437     send the screen as code page 437 bytes\n"
    "  --help      show this text\n"
    "  --version   show the version\n"};

// The encoding the command line chooses; none after --help, --version or a
// wrong command line, with exitCode set.
std::optional<qv::GlyphEncoding> parseCommandLine(int argc, char** argv, int& exitCode) {
    std::optional<qv::GlyphEncoding> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::optional<int> answered = qv::answerStandardOption(argv[i], kProgram, std::cout)) {
            exitCode = *answered;
            return std::nullopt;
        }
        chosen = qv::encodingOption(argv[i]);
        if (!chosen) {
            exitCode = qv::rejectCommandLine(kProgram, std::string("unknown option ") + argv[i],
                                             std::cerr);
            return std::nullopt;
        }
    }
    return qv::chosenEncoding(chosen);
}

constexpr int kNeededColumns = 80;
// The module's screen: a 25th row, which only a display file may draw on, is
// shown where the terminal has it.
constexpr int kNeededRows = 24;

bool terminalTooSmall(const qv::Terminal& terminal) {
    auto size = terminal.size();
    if (!size || (size->columns >= kNeededColumns && size->rows >= kNeededRows)) {
        return false;
    }
    std::fprintf(stderr,
                 "quorvik-console needs a terminal of at least %d x %d characters; "
                 "this one is %d x %d.\n",
                 kNeededColumns, kNeededRows, size->columns, size->rows);
    return true;
}

// The screen's text without the blank rows at its end.
std::string screenMessage(const qv::PcScreen& screen, qv::GlyphEncoding encoding) {
    std::string text = qv::TerminalTextPresenter::screenText(screen, encoding);
    while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') {
        text.pop_back();
    }
    return text == "\n" ? std::string() : text;
}

// The controls of the terminal on the output; none, after saying why on
// standard error, when it cannot show the screen.
std::optional<qv::TerminalControls> terminalControls() {
    qv::Result<qv::TerminalControls> controls = qv::fullScreenControls();
    if (!controls) {
        std::fprintf(stderr, "quorvik-console: %s.\n", controls.error().c_str());
        return std::nullopt;
    }
    return *controls;
}

std::unique_ptr<qv::ScreenPresenter> makePresenter(
    qv::Terminal& terminal, qv::GlyphEncoding encoding,
    const std::optional<qv::TerminalControls>& controls) {
    if (controls) {
        return std::make_unique<qv::TerminalScreen>(terminal, encoding, *controls);
    }
    return std::make_unique<qv::TerminalTextPresenter>(terminal, encoding);
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<qv::GlyphEncoding> chosen = parseCommandLine(argc, argv, exitCode);
    if (!chosen) {
        return exitCode;
    }
    const qv::GlyphEncoding encoding = *chosen;
    qv::Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    if (terminalTooSmall(terminal)) {
        return 1;
    }
    std::optional<qv::TerminalControls> controls;
    if (terminal.outputIsTerminal() && !(controls = terminalControls())) {
        return 1;
    }

    qv::LocalFileServices files;
    qv::SteadyClock clock;
    qv::PcScreen screen;
    std::unique_ptr<qv::ScreenPresenter> presenter = makePresenter(terminal, encoding, controls);
    qv::TerminalKeyboard keyboard(terminal, clock, encoding);
    qv::ConsoleHost host(screen, *presenter, keyboard, files, clock, files.getEnv("PROBOARD"));

    terminal.enterRawMode();
    std::int16_t result = qv::runQuorvik(host, qv::makeConsoleKeySource);
    if (!terminal.outputIsTerminal()) {
        presenter->present(screen);
    }
    bool shown = presenter->presented();
    terminal.restore();
    // A run that never waited showed nothing yet: its message goes to the
    // terminal's own screen.
    if (terminal.outputIsTerminal() && !shown) {
        terminal.write(screenMessage(screen, encoding));
    }
    std::fputs(qv::exitReport(files, result == 0).c_str(), stderr);
    return result == 0 ? 0 : 1;
}
