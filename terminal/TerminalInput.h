// Where the console build's keys come from: a source of bytes with a
// timeout (the terminal, a pipe, a string in tests).
#pragma once

namespace qv {

class ByteSource {
  public:
    static constexpr int kTimedOut = -1;
    static constexpr int kEnd = -2;

    virtual ~ByteSource() = default;
    // The next byte (0 to 255) when one arrives within timeoutMilliseconds
    // (0: only one already there; negative: waits without limit); kTimedOut
    // when none came in time; kEnd once the input has ended or failed, and
    // from then on.
    virtual int read(int timeoutMilliseconds) = 0;
};

}  // namespace qv
