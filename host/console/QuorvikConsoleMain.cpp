// quorvik-console: the module on the local console, in a terminal.
//
// No arguments; the BBS system directory comes from PROBOARD. Exit code 0
// after a run ended with Esc, 1 when the module could not start or the
// terminal is smaller than 80 x 25.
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
#include <memory>
#include <string>

#include "host/console/ConsoleHost.h"
#include "host/console/ExitReport.h"
#include "host/console/TerminalScreen.h"
#include "host/local/LocalFileServices.h"
#include "input/ConsoleKeySource.h"
#include "module/Quorvik.h"
#include "platform/PcScreen.h"
#include "platform/Terminal.h"
#include "platform/TerminalKeyboard.h"
#include "platform/TerminalTextPresenter.h"
#include "platform/TickClock.h"

namespace {

constexpr int kNeededColumns = 80;
constexpr int kNeededRows = 25;

bool terminalTooSmall(const qv::Terminal& terminal) {
    auto size = terminal.size();
    if (!size || (size->columns >= kNeededColumns && size->rows >= kNeededRows))
        return false;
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

std::unique_ptr<qv::ScreenPresenter> makePresenter(qv::Terminal& terminal,
                                                   qv::GlyphEncoding encoding) {
    if (terminal.outputIsTerminal())
        return std::make_unique<qv::TerminalScreen>(terminal, encoding);
    return std::make_unique<qv::TerminalTextPresenter>(terminal, encoding);
}

}  // namespace

int main() {
    qv::Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    if (terminalTooSmall(terminal))
        return 1;
    qv::GlyphEncoding encoding =
        qv::Terminal::localeIsUtf8() ? qv::GlyphEncoding::kUtf8 : qv::GlyphEncoding::kCp437;

    qv::LocalFileServices files;
    qv::SteadyClock clock;
    qv::PcScreen screen;
    std::unique_ptr<qv::ScreenPresenter> presenter = makePresenter(terminal, encoding);
    qv::TerminalKeyboard keyboard(terminal, clock, encoding);
    qv::ConsoleHost host(screen, *presenter, keyboard, files, clock, files.getEnv("PROBOARD"));

    terminal.enterRawMode();
    std::int16_t result = qv::runQuorvik(host, qv::makeConsoleKeySource);
    if (!terminal.outputIsTerminal())
        presenter->present(screen);
    bool shown = presenter->presented();
    terminal.restore();
    // A run that never waited showed nothing yet: its message goes to the
    // terminal's own screen.
    if (terminal.outputIsTerminal() && !shown)
        terminal.write(screenMessage(screen, encoding));
    std::fputs(qv::exitReport(files, result == 0).c_str(), stderr);
    return result == 0 ? 0 : 1;
}
