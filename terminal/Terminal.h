// The real terminal of the console build, on POSIX file descriptors: raw
// keyboard input, the size, the full-screen mode, and putting everything back
// as it was on every way out: a normal return, SIGTERM, SIGHUP, SIGINT and
// SIGQUIT (restored, then the signal takes its course), and a terminal that
// went away (EIO, end of input, EPIPE; SIGPIPE is ignored so that a write
// reports it).
//
// One Terminal at a time: the signal handlers restore the one that exists.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "terminal/TerminalControls.h"
#include "terminal/TerminalInput.h"
#include "terminal/TerminalOutput.h"
#include "terminal/TerminalSize.h"

namespace qv {

class Terminal : public ByteSource, public ByteSink {
  public:
    // The descriptors are not owned (normally 0 and 1).
    Terminal(int inputFd, int outputFd);
    // restore().
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool inputIsTerminal() const { return inputIsTerminal_; }
    bool outputIsTerminal() const { return outputIsTerminal_; }
    // The output terminal's size, none when it is no terminal or will not say.
    std::optional<TerminalSize> size() const;

    // What the output terminal does with the bytes written to it: kTranslated
    // keeps its processing (LF written as CR LF where the terminal says so);
    // kAsIs sends every byte as it is, for a writer that moves the cursor
    // with LF alone.
    enum class Output { kTranslated, kAsIs };

    // Input terminal in raw mode: no echo, no line editing, no signals from
    // keys, no CR/LF translation of the input, bytes as they come; the output
    // as output says. Installs the handlers that restore. false (and nothing
    // changed) when the input is no terminal or its modes cannot be set.
    bool enterRawMode(Output output = Output::kTranslated);
    // Output terminal, in its controls: the alternate screen where it has
    // one, normal cursor keys and a numeric keypad (so keypad digits arrive
    // as digits), colours reset, screen cleared. Nothing when the output is
    // no terminal.
    void enterFullScreen(const TerminalControls& controls);
    // Leaves the full-screen mode (cursor shown, colours reset, the screen
    // that was there before back, or without an alternate screen a cleared
    // one) and the raw mode. Safe to call again.
    void restore();

    // ByteSource on the input descriptor: EOF, EIO and a hang-up end it.
    int read(int timeoutMilliseconds) override;
    // ByteSink on the output descriptor: writes everything, retrying short
    // writes; once a write fails (the terminal went away) output is dropped.
    void write(std::string_view bytes) override;
    bool gone() const { return gone_; }

    // true once after each SIGWINCH (the terminal changed its size).
    bool takeResize();

    // true when the character set of the environment's locale (LC_ALL,
    // LC_CTYPE, LANG) is UTF-8; for a locale that is not installed, when its
    // name says UTF-8 (en_US.UTF-8, de_DE.utf8).
    static bool localeIsUtf8();

  private:
    int inputFd_;
    int outputFd_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool gone_ = false;
    bool ended_ = false;
    std::array<unsigned char, 256> buffer_{};
    std::size_t bufferStart_ = 0;
    std::size_t bufferEnd_ = 0;
};

}  // namespace qv
