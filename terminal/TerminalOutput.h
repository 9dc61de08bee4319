// Where the console build's screen goes: a sink of bytes (the terminal, a
// pipe, a string in tests) and the presenters that mirror the emulated PC
// screen onto one.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class PcScreen;

// An output channel for bytes.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Sends the bytes; a channel that went away drops them.
    virtual void write(std::string_view bytes) = 0;
};

// Collects everything written, for tests and measurements.
class StringSink : public ByteSink {
  public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// Mirrors the visible page of a PcScreen somewhere.
class ScreenPresenter {
  public:
    virtual ~ScreenPresenter() = default;
    // Sends what changed on the screen since the last call (everything on the
    // first call); sends nothing when nothing changed.
    virtual void present(const PcScreen& screen) = 0;
    // true once present has sent anything.
    virtual bool presented() const = 0;
};

}  // namespace qv
