// The caller's connection at the edge of the host: the descriptors of the
// caller's input and output (a terminal, a pipe, a socket handed over by
// socat or inetd). The only part of the host that reads and writes them.
//
// The input has ended once a read gives the end of the file, EIO or a
// hang-up with nothing left to read; the output has failed once a write
// gives EPIPE, EIO or another error, or a write waiting for the caller is
// interrupted by SIGHUP, or the caller took nothing for the write limit.
// Either is a lost carrier to the session.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class CallerConnection {
  public:
    // The descriptors are not owned.
    CallerConnection(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

    // Waits at most timeoutMilliseconds for the caller's input or for
    // extraFd (-1: none) to become readable, then appends what the caller
    // sent to bytes. Returns true when extraFd is readable.
    bool receive(int timeoutMilliseconds, int extraFd, std::string& bytes);
    // Writes all bytes, retrying short writes; after a failure drops them.
    // With a write limit, a caller that takes nothing for that long counts as
    // gone too.
    void send(std::string_view bytes);
    // 0: no limit (the default).
    void setWriteLimit(int milliseconds) { writeLimitMilliseconds_ = milliseconds; }
    // When the output is a TCP socket (a door's inherited socket, or one that
    // inetd hands over), turns Nagle's algorithm off on it: each screen is one
    // write, and holding a write back until the caller has acknowledged the
    // last one (which Linux delays by some 40 ms) only makes the caller wait.
    // Nothing for any other descriptor.
    void sendWithoutDelay();

    // Whether the input is a socket (a connection from the network, or a
    // bridge's), not a pipe or a terminal.
    bool inputIsSocket() const;

    bool inputEnded() const { return inputEnded_; }
    bool outputFailed() const { return outputFailed_; }
    // The output failed because the caller took nothing for the write limit.
    bool writeLimitReached() const { return writeLimitReached_; }

    // For a part that takes the caller's stream over for a while.
    int inputFd() const { return inputFd_; }
    int outputFd() const { return outputFd_; }

  private:
    void readInput(std::string& bytes);

    int inputFd_;
    int outputFd_;
    bool inputEnded_ = false;
    bool outputFailed_ = false;
    bool writeLimitReached_ = false;
    int writeLimitMilliseconds_ = 0;
};

}  // namespace qv
