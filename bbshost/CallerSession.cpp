/*
 * Gathers what is drawn in one output buffer and sends it through the wire codec before a wait;
 * received bytes are decoded into one input queue, which key polls and file transfers both empty.
 * No timer runs in the background: the idle and time limits are tested only when readKey is
 * called. The first cause to reach endSession ends the session for good, and lost() then makes
 * later writes do nothing.
 */
#include "bbshost/CallerSession.h"

#include <signal.h>

#include <algorithm>
#include <vector>

#include "bbshost/HangUp.h"

namespace qv {

namespace {
constexpr char kBell = 7;
constexpr std::uint64_t kWarningLead = 60'000;
constexpr std::size_t kFlushSize = 4096;
}  // namespace

CallerSession::CallerSession(CallerConnection& connection, WireCodec& wire, ScreenEncoder& screen,
                             Clock& clock, std::uint32_t idleSeconds, LocalKeyFile* localKeys)
    : connection_(connection),
      wire_(wire),
      screen_(screen),
      clock_(clock),
      idleMilliseconds_(std::uint64_t{idleSeconds} * 1000),
      localKeys_(localKeys),
      lastKeyAt_(clock.milliseconds()) {}

void CallerSession::start() {
    std::string wire;
    wire_.start(wire);
    connection_.send(wire);
    checkConnection();
}

void CallerSession::writeChar(std::uint8_t ch) {
    if (!lost()) {
        screen_.writeChar(ch, output_);
    }
}

void CallerSession::writeText(std::string_view text) {
    if (!lost()) {
        screen_.writeText(text, output_);
    }
}

void CallerSession::clearToEndOfLine() {
    if (!lost()) {
        screen_.clearToEndOfLine(output_);
    }
}

void CallerSession::writeRaw(std::string_view bytes) {
    if (!lost()) {
        // The screen may still hold a cursor move or colour that the terminal has not been sent;
        // it has to go out before the raw bytes, which would otherwise start in the wrong place.
        screen_.syncTerminal(output_);
        output_.append(bytes);
        screen_.forgetTerminal();
    }
}

void CallerSession::flush() {
    if (output_.empty()) {
        return;
    }
    if (!lost()) {
        std::string wire;
        wire_.encode(output_, wire);
        connection_.send(wire);
        checkConnection();
    }
    // Cleared even when the session is lost, so that nothing stale stays behind.
    output_.clear();
}

void CallerSession::pause(std::uint32_t milliseconds) {
    flush();
    if (!lost()) {
        clock_.sleep(milliseconds);
    }
}

void CallerSession::sendBytes(std::string_view bytes) {
    // Buffered screen output goes first, to keep the order in which the caller sees things.
    flush();
    screen_.forgetTerminal();
    if (!lost()) {
        std::string wire;
        wire_.encode(bytes, wire);
        connection_.send(wire);
        checkConnection();
    }
}

bool CallerSession::receiveBytes(int timeoutMilliseconds, int otherFd, std::string& bytes) {
    bool otherReadable = false;
    // Bytes already queued are handed over without a wait. otherFd is not looked at then, so false
    // does not prove that it has nothing to read.
    if (input_.empty() && !lost()) {
        otherReadable = receive(timeoutMilliseconds, otherFd);
        noteInputEnd();
    }
    bytes.append(input_.begin(), input_.end());
    input_.clear();
    return otherReadable;
}

std::int16_t CallerSession::readKey() {
    // Tested before the queue, so that keys typed ahead cannot put off the time limit.
    checkTimeLimit();
    if (lost()) {
        return static_cast<std::int16_t>(kEsc);
    }
    // Keys typed ahead are taken first; what they drew goes out once
    // enough has gathered.
    if (output_.size() >= kFlushSize) {
        flush();
    }
    if (input_.empty()) {
        flush();
        offerLocalKeys();
        // For example, 400 ms after the last byte the poll waits up to 1 ms; from 1000 ms on it
        // waits up to 5.
        const bool quiet = clock_.milliseconds() - lastKeyAt_ >= kQuietAfterMilliseconds;
        receive(quiet ? kQuietPollWaitMilliseconds : kPollWaitMilliseconds);
    }
    while (!input_.empty()) {
        const std::uint8_t byte = input_.front();
        input_.pop_front();
        // The poll cannot deliver a NUL: 0 means that nothing came.
        if (byte != 0) {
            lastFromCaller_ = true;
            return static_cast<std::int16_t>(byte);
        }
    }
    // Reached only with an empty queue: bytes that came before the end of input are delivered
    // before the carrier can count as lost.
    noteInputEnd();
    checkIdle();
    return lost() ? static_cast<std::int16_t>(kEsc) : 0;
}

bool CallerSession::receive(int timeoutMilliseconds, int otherFd) {
    const int localFd = localKeys_ != nullptr ? localKeys_->waitFd() : -1;
    std::string wire;
    // Only one extra descriptor can be waited on, and the caller's otherFd goes before the local
    // key file.
    const bool otherReadable =
        connection_.receive(timeoutMilliseconds, otherFd >= 0 ? otherFd : localFd, wire);
    if (!wire.empty()) {
        std::string data;
        std::string reply;
        wire_.decode(wire, data, reply);
        if (!reply.empty()) {
            // The codec's own answer is ready for the wire; it bypasses the output buffer and
            // encode.
            connection_.send(reply);
            checkConnection();
        }
        if (!data.empty()) {
            input_.insert(input_.end(), data.begin(), data.end());
            // Every decoded byte, even a NUL that readKey drops, restarts the idle time and rearms
            // its bell. The sysop's local keys do not.
            lastKeyAt_ = clock_.milliseconds();
            warned_ = false;
        }
    }
    if (otherFd < 0) {
        offerLocalKeys();
    }
    return otherReadable;
}

void CallerSession::offerLocalKeys() {
    if (localKeys_ == nullptr) {
        return;
    }
    std::vector<std::uint16_t> codes;
    localKeys_->take(codes);
    for (std::uint16_t code : codes) {
        // A key the handler does not take is the host's; this host has no
        // use for it.
        if (handler_ != nullptr) {
            handler_(code);
        }
    }
}

void CallerSession::removeHandler(QvKeyHandler handler) {
    // Removing a handler that has since been replaced leaves the newer one in place.
    if (handler_ == handler) {
        handler_ = nullptr;
    }
}

void CallerSession::noteInputEnd() {
    if (!connection_.inputEnded()) {
        return;
    }
    const std::uint64_t now = clock_.milliseconds();
    // The grace counts from the first time the end is noticed; later polls must not move it.
    if (!inputEndedAt_) {
        inputEndedAt_ = now;
    }
    if (now - *inputEndedAt_ >= kEndGraceMilliseconds) {
        endSession(SessionEnd::kCarrierLost);
    }
}

void CallerSession::checkIdle() {
    if (idleMilliseconds_ == 0 || lost()) {
        return;
    }
    const std::uint64_t quiet = clock_.milliseconds() - lastKeyAt_;
    if (quiet >= idleMilliseconds_) {
        endSession(SessionEnd::kIdleLimit);
        return;
    }
    // With a limit of 300 s the bell comes after 240 s of quiet; with 40 s, after 20.
    const std::uint64_t lead =
        idleMilliseconds_ > kWarningLead ? kWarningLead : idleMilliseconds_ / 2;
    if (!warned_ && quiet >= idleMilliseconds_ - lead) {
        warned_ = true;
        output_ += kBell;
        flush();
    }
}

void CallerSession::setTimeLimit(std::uint64_t milliseconds) {
    timeLimitAt_ = clock_.milliseconds() + milliseconds;
    timeWarned_ = false;
}

void CallerSession::checkTimeLimit() {
    if (!timeLimitAt_ || lost()) {
        return;
    }
    const std::uint64_t now = clock_.milliseconds();
    if (now >= *timeLimitAt_) {
        // The subtraction cannot wrap, because now is below the limit in this branch.
        endSession(SessionEnd::kTimeLimit);
    } else if (!timeWarned_ && *timeLimitAt_ - now <= kWarningLead) {
        timeWarned_ = true;
        output_ += kBell;
        flush();
    }
}

void CallerSession::checkConnection() {
    // A hang-up signal also ends a write that the caller keeps waiting.
    if (connection_.outputFailed()) {
        noteHangUp();
    }
}

void CallerSession::noteHangUp() {
    const int signalNumber = hangUpSignal();
    if (signalNumber == SIGTERM || signalNumber == SIGINT) {
        // Recorded only while the session is open, so that endSignal never names a signal that
        // came after another end.
        if (end_ == SessionEnd::kNone) {
            endSignal_ = signalNumber;
        }
        endSession(SessionEnd::kSignal);
    } else {
        endSession(SessionEnd::kCarrierLost);
    }
}

void CallerSession::endSession(SessionEnd end) {
    // Later causes are ignored, and output not yet sent is dropped with the first.
    if (end_ == SessionEnd::kNone) {
        end_ = end;
        output_.clear();
    }
}

}  // namespace qv
