#include "bbshost/downloads/TransferRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "bbshost/downloads/TransferChild.h"
#include "bbshost/downloads/TransferRelay.h"
#include "bbshost/downloads/TransferWriteLimit.h"
#include "platform/ClockWait.h"
#include "platform/Descriptors.h"
#include "terminal/TerminalModes.h"

namespace qv {

namespace {

// The waits of a transfer.
constexpr int kTickMs = 200;                // how often the loops look at the clock and the hook
constexpr std::uint64_t kFlushMs = 10000;   // the program's last bytes may take this long
constexpr int kStopMs = 1000;               // a stopped program's time to end before it is killed
constexpr int kStuckStopMs = 100;           // the same for one whose writes to the caller are stuck
constexpr std::size_t kChunk = 16384;       // one read
constexpr std::size_t kMaxPending = 65536;  // bytes held for one side before reading pauses
constexpr std::size_t kErrorTail = 4096;    // error output kept

// The program's standard error, read through a pipe; its end is kept.
class ErrorOutput {
  public:
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read_.reset(fds[0]);
        write_.reset(fds[1]);
        setNonBlocking(fds[0]);
        return true;
    }
    int writeEnd() const { return write_.get(); }
    int readEnd() const { return read_.get(); }
    void closeWriteEnd() { write_.reset(); }

    // Reads what is there; closes the pipe at its end.
    void take() {
        char block[1024];
        for (;;) {
            ssize_t got = ::read(read_.get(), block, sizeof block);
            if (got > 0) {
                text_.append(block, static_cast<std::size_t>(got));
                if (text_.size() > kErrorTail) {
                    text_.erase(0, text_.size() - kErrorTail);
                }
                continue;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                read_.reset();
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
    }

    // The last line that holds more than white space and control bytes.
    std::string lastLine() const {
        std::string line, last;
        for (char c : text_) {
            if (c == '\n' || c == '\r') {
                if (line.find_first_not_of(' ') != std::string::npos) {
                    last = line;
                }
                line.clear();
            } else if (static_cast<unsigned char>(c) >= ' ') {
                line += c;
            }
        }
        return line.find_first_not_of(' ') != std::string::npos ? line : last;
    }

  private:
    UniqueFd read_;
    UniqueFd write_;
    std::string text_;
};

// Whether the receiver has answered within the wait (ReceiverAnswer). Once
// the wait has run out without its answer, the program is stopped.
class ReceiverWait {
  public:
    ReceiverWait(Clock& clock, const TransferWatch& watch)
        : waitMs_(watch.receiverWaitMs),
          wait_(clock, static_cast<std::uint64_t>(std::max(watch.receiverWaitMs, 0))),
          answer_(watch.receiverStart) {}

    // The caller's data, as the program gets it.
    void take(const std::uint8_t* bytes, std::size_t size) { answer_.feed(bytes, size); }
    // Stops the child once the wait has run out without the receiver's
    // answer (a lost carrier stops it otherwise).
    void check(TransferChild& child, bool carrierLost) {
        if (waitMs_ > 0 && !answer_.answered() && !gaveUp_ && !carrierLost && wait_.over()) {
            gaveUp_ = true;
            child.stop(kStopMs);
        }
    }
    bool gaveUp() const { return gaveUp_; }
    std::string detail() const {
        const int seconds = (waitMs_ + 999) / 1000;
        return "no receiver answered in " + std::to_string(seconds) +
               (seconds == 1 ? " second" : " seconds");
    }

  private:
    int waitMs_;
    ClockWait wait_;
    ReceiverAnswer answer_;
    bool gaveUp_ = false;
};

// The write limit, reached once.
class WriteLimitStop {
  public:
    WriteLimitStop(Clock& clock, const TransferWatch& watch, int callerOut)
        : limit_(clock, watch.writeLimitMs, callerOut) {}

    // Looks at the line (TransferWriteLimit::look); true when the limit has
    // just been reached: the caller is gone, and the program is to be
    // stopped at once.
    bool justReached(std::size_t heldByHost, bool wentOut) {
        if (reached_) {
            return false;
        }
        limit_.look(heldByHost, wentOut);
        reached_ = limit_.reached();
        return reached_;
    }
    bool reached() const { return reached_; }
    std::string detail() const { return limit_.detail(); }

  private:
    TransferWriteLimit limit_;
    bool reached_ = false;
};

TransferOutcome outcomeOf(const TransferChild& child, const ErrorOutput& errors, bool aborted,
                          bool carrierLost, const ReceiverWait& receiver,
                          const WriteLimitStop& writeLimit) {
    if (writeLimit.reached()) {
        return TransferOutcome{TransferResult::kWriteLimit, writeLimit.detail()};
    }
    TransferOutcome outcome;
    int status = child.status();
    bool success = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.result = success             ? TransferResult::kCompleted
                     : carrierLost       ? TransferResult::kCarrierLost
                     : aborted           ? TransferResult::kAborted
                     : receiver.gaveUp() ? TransferResult::kNoReceiver
                                         : TransferResult::kFailed;
    if (outcome.result == TransferResult::kNoReceiver) {
        return TransferOutcome{outcome.result, receiver.detail()};
    }
    outcome.detail = describeStatus(status);
    std::string last = errors.lastLine();
    if (!success && !last.empty()) {
        outcome.detail += ": " + last;
    }
    return outcome;
}

// Ends the child: on its own within the grace time after trouble began,
// else by signal.
void stopAfterGrace(TransferChild& child, const std::optional<ClockWait>& grace) {
    if (grace && grace->over()) {
        child.stop(kStopMs);
    }
}

// The program writes to the caller itself; the caller's bytes reach it
// through the host's pipe (toProgram).
class DirectTransfer {
  public:
    DirectTransfer(const TransferDescriptors& caller, const TransferWatch& watch, int toProgram,
                   Clock& clock)
        : caller_(caller),
          watch_(watch),
          clock_(clock),
          toProgram_(toProgram),
          receiver_(clock, watch),
          writeLimit_(clock, watch, caller.out) {}

    TransferOutcome run(TransferChild& child, ErrorOutput& errors) {
        std::optional<ClockWait> grace;  // from the lost carrier on
        while (!child.exited()) {
            pollOnce(child, errors);
            // The program writes to the caller itself: what waits is in the
            // caller's descriptor. Its writes are stuck, so it cannot end
            // by itself.
            if (!lost_ && writeLimit_.justReached(0, false)) {
                lost_ = true;
                child.stop(kStuckStopMs);
            }
            if (!lost_ && watch_.hangup && watch_.hangup()) {
                lost_ = true;
            }
            if (lost_ && !grace) {
                grace.emplace(clock_, static_cast<std::uint64_t>(watch_.graceMs));
                toProgram_.reset();  // the program sees its input end
            }
            stopAfterGrace(child, grace);
            receiver_.check(child, lost_);
        }
        errors.take();
        // A program that met the hang-up first may end before the loop saw it.
        return outcomeOf(child, errors, false, lost_ || hungUp(), receiver_, writeLimit_);
    }

  private:
    void pollOnce(TransferChild& child, ErrorOutput& errors) {
        const bool toProgramOpen = toProgram_.get() >= 0;
        pollfd fds[4] = {{child.exitDescriptor(), POLLIN, 0},
                         {errors.readEnd(), POLLIN, 0},
                         {!lost_ && pending_.size() < kMaxPending ? caller_.in : -1, POLLIN, 0},
                         {toProgramOpen && !pending_.empty() ? toProgram_.get() : -1, POLLOUT, 0}};
        if (::poll(fds, 4, kTickMs) <= 0) {
            return;
        }
        if (fds[1].revents) {
            errors.take();
        }
        if (fds[2].revents) {
            readCaller();
        }
        if (fds[3].revents) {
            writeProgram();
        }
    }

    // The caller's descriptor may be blocking (it is the program's output as
    // well): it is read once it is readable.
    void readCaller() {
        char block[kChunk];
        ssize_t got = ::read(caller_.in, block, sizeof block);
        if (got > 0) {
            receiver_.take(reinterpret_cast<const std::uint8_t*>(block),
                           static_cast<std::size_t>(got));
            if (toProgram_.get() >= 0) {
                pending_.append(block, static_cast<std::size_t>(got));
            }
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            lost_ = true;
        }
    }

    void writeProgram() {
        ssize_t put = ::write(toProgram_.get(), pending_.data(), pending_.size());
        if (put > 0) {
            pending_.erase(0, static_cast<std::size_t>(put));
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            toProgram_.reset();  // the program has closed its input
            pending_.clear();
        }
    }

    bool hungUp() const {
        pollfd fd{caller_.in, POLLRDHUP, 0};
        return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLRDHUP | POLLERR));
    }

    const TransferDescriptors& caller_;
    const TransferWatch& watch_;
    Clock& clock_;
    UniqueFd toProgram_;
    std::string pending_;  // what the caller sent, not yet taken by the program
    ReceiverWait receiver_;
    WriteLimitStop writeLimit_;
    bool lost_ = false;
};

// Moves bytes between the caller (a telnet connection, or a terminal as it
// is) and the program's socket until the program has ended and its last
// bytes are out.
class RelayedTransfer {
  public:
    RelayedTransfer(const TransferDescriptors& caller, const TransferWatch& watch, int program,
                    Clock& clock)
        : caller_(caller),
          watch_(watch),
          clock_(clock),
          program_(program),
          receiver_(clock, watch),
          writeLimit_(clock, watch, caller.out) {
        if (caller.telnet != nullptr) {
            relay_.emplace(*caller.telnet);
        }
    }

    TransferOutcome run(TransferChild& child, ErrorOutput& errors) {
        std::optional<ClockWait> flush;  // from the program's end on
        while (!finished(flush)) {
            pollOnce(child, errors);
            if (!lost_ && watch_.hangup && watch_.hangup()) {
                loseCarrier();
            }
            // The program's socket is shut first, so that its writes fail
            // and it ends at once.
            if (!lost_ && writeLimit_.justReached(toCaller_.size(), wentOut_)) {
                loseCarrier();
                child.stop(kStopMs);
            }
            wentOut_ = false;
            if (!flush && child.exited()) {
                flush.emplace(clock_, kFlushMs);
                drainProgram();
            }
            if (!flush) {
                stopAfterGrace(child, grace_);
                receiver_.check(child, lost_);
            }
        }
        errors.take();
        return outcomeOf(child, errors, cancels_.aborted(), lost_, receiver_, writeLimit_);
    }

  private:
    bool finished(const std::optional<ClockWait>& flush) const {
        return flush && (lost_ || toCaller_.empty() || flush->over());
    }

    void pollOnce(TransferChild& child, ErrorOutput& errors) {
        bool programOpen = program_.get() >= 0;
        short programEvents = static_cast<short>((toCaller_.size() < kMaxPending ? POLLIN : 0) |
                                                 (toProgram_.empty() ? 0 : POLLOUT));
        pollfd fds[5] = {{child.exitDescriptor(), POLLIN, 0},
                         {errors.readEnd(), POLLIN, 0},
                         {programOpen ? program_.get() : -1, programEvents, 0},
                         {readsCaller() ? caller_.in : -1, POLLIN, 0},
                         {!lost_ && !toCaller_.empty() ? caller_.out : -1, POLLOUT, 0}};
        if (::poll(fds, 5, kTickMs) <= 0) {
            return;
        }
        if (fds[1].revents) {
            errors.take();
        }
        if (fds[3].revents) {
            readCaller();
        }
        if (fds[4].revents) {
            writeSome(caller_.out, toCaller_, true);
        }
        if (fds[2].revents & POLLOUT) {
            writeSome(program_.get(), toProgram_, false);
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            readProgram();
        }
    }

    // The caller's input is read while both ways have room: what it sends
    // goes to the program, and telnet's answers to its commands go back to
    // it, so a caller who sends and takes nothing must wait.
    bool readsCaller() const {
        return !lost_ && toProgram_.size() < kMaxPending && toCaller_.size() < kMaxPending;
    }

    void readCaller() {
        std::uint8_t block[kChunk];
        ssize_t got = ::read(caller_.in, block, sizeof block);
        if (got > 0) {
            std::size_t before = toProgram_.size();
            fromCaller(block, static_cast<std::size_t>(got));
            // Telnet commands are taken out before the receiver's answer is
            // looked for.
            auto data = reinterpret_cast<const std::uint8_t*>(toProgram_.data()) + before;
            receiver_.take(data, toProgram_.size() - before);
            if (cancels_.feed(data, toProgram_.size() - before)) {
                startGrace();
            }
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            loseCarrier();
        }
    }

    void readProgram() {
        std::uint8_t block[kChunk];
        ssize_t got = ::read(program_.get(), block, sizeof block);
        if (got > 0) {
            fromProgram(block, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            program_.reset();
        }
    }

    // What the program wrote before it ended still goes to the caller.
    void drainProgram() {
        while (program_.get() >= 0 && toCaller_.size() < 16 * kMaxPending) {
            std::uint8_t block[kChunk];
            ssize_t got = ::read(program_.get(), block, sizeof block);
            if (got <= 0) {
                break;
            }
            fromProgram(block, static_cast<std::size_t>(got));
        }
        program_.reset();
        toProgram_.clear();
    }

    // The bytes as they go on: through the telnet layer, or as they are.
    void fromCaller(const std::uint8_t* bytes, std::size_t size) {
        if (relay_) {
            relay_->fromCaller(bytes, size, toProgram_, toCaller_);
        } else {
            toProgram_.append(reinterpret_cast<const char*>(bytes), size);
        }
    }
    void fromProgram(const std::uint8_t* bytes, std::size_t size) {
        if (relay_) {
            relay_->fromProgram(bytes, size, toCaller_);
        } else {
            toCaller_.append(reinterpret_cast<const char*>(bytes), size);
        }
    }

    void writeSome(int fd, std::string& pending, bool toCaller) {
        ssize_t put = ::write(fd, pending.data(), pending.size());
        if (put > 0) {
            pending.erase(0, static_cast<std::size_t>(put));
            wentOut_ = wentOut_ || toCaller;
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            if (toCaller) {
                loseCarrier();
            } else {
                program_.reset();
            }
        }
    }

    // The caller is gone: the program's socket is shut, so that it sees the
    // end at once, and it is given the grace time to finish.
    void loseCarrier() {
        lost_ = true;
        toCaller_.clear();
        if (program_.get() >= 0) {
            ::shutdown(program_.get(), SHUT_RDWR);
        }
        startGrace();
    }

    // Trouble began (a lost carrier, the caller's abort): the program's
    // grace time starts, once.
    void startGrace() {
        if (!grace_) {
            grace_.emplace(clock_, static_cast<std::uint64_t>(watch_.graceMs));
        }
    }

    const TransferDescriptors& caller_;
    const TransferWatch& watch_;
    Clock& clock_;
    UniqueFd program_;
    std::optional<TelnetTransferRelay> relay_;  // on a telnet stream
    CancelWatch cancels_;
    ReceiverWait receiver_;
    WriteLimitStop writeLimit_;
    bool wentOut_ = false;  // bytes went to the caller since the last look at the write limit
    std::string toCaller_;
    std::string toProgram_;
    bool lost_ = false;
    std::optional<ClockWait> grace_;  // from the first trouble on
};

TransferOutcome notStarted(std::string why) {
    return TransferOutcome{TransferResult::kFailed, std::move(why)};
}

}  // namespace

TransferOutcome runTransfer(const std::vector<std::string>& argv, const TransferDescriptors& caller,
                            const TransferWatch& watch, Clock& clock) {
    ErrorOutput errors;
    if (!errors.open()) {
        return notStarted(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    // sz flushes a terminal it holds as it ends; on a pseudo-terminal that
    // throws away what the other side has not read yet (Zmodem's closing
    // "OO"). So no program is given the terminal: it is relayed.
    if (caller.telnet == nullptr && !::isatty(caller.in)) {
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0) {
            return notStarted(std::string("cannot make a pipe: ") + std::strerror(errno));
        }
        UniqueFd programInput(input[0]);
        UniqueFd toProgram(input[1]);
        setNonBlocking(toProgram.get());
        // Blocking both, as the program writes to the caller's output, which
        // may be the same socket as the input.
        ScopedBlockingMode in(caller.in, false);
        ScopedBlockingMode out(caller.out, false);
        Result<TransferChild> child =
            TransferChild::start(argv, programInput.get(), caller.out, errors.writeEnd(), clock);
        errors.closeWriteEnd();
        programInput.reset();
        if (!child) {
            return notStarted(child.error());
        }
        return DirectTransfer(caller, watch, toProgram.release(), clock).run(*child, errors);
    }
    ScopedTerminalModes raw(caller.in, transparentModes);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return notStarted(std::string("cannot make a socket pair: ") + std::strerror(errno));
    }
    UniqueFd hostEnd(pair[0]);
    UniqueFd programEnd(pair[1]);
    Result<TransferChild> child =
        TransferChild::start(argv, programEnd.get(), programEnd.get(), errors.writeEnd(), clock);
    errors.closeWriteEnd();
    programEnd.reset();
    if (!child) {
        return notStarted(child.error());
    }
    setNonBlocking(hostEnd.get());
    ScopedBlockingMode in(caller.in, true);
    ScopedBlockingMode out(caller.out, true);
    return RelayedTransfer(caller, watch, hostEnd.release(), clock).run(*child, errors);
}

const char* describeResult(TransferResult result) {
    switch (result) {
        case TransferResult::kCompleted:
            return "completed";
        case TransferResult::kAborted:
            return "aborted by the caller";
        case TransferResult::kCarrierLost:
            return "carrier lost";
        case TransferResult::kNoReceiver:
            return "no receiver";
        case TransferResult::kWriteLimit:
            return "write limit";
        case TransferResult::kFailed:
            break;
    }
    return "failed";
}

}  // namespace qv
