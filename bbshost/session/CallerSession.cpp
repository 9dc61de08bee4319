#include "bbshost/session/CallerSession.h"

#include <signal.h>

#include <algorithm>
#include <vector>

#include "base/ControlBytes.h"
#include "bbshost/session/HangUp.h"
#include "bbshost/session/SessionFarewell.h"

namespace qv {

CallerSession::CallerSession(CallerConnection& connection, WireCodec& wire, ScreenEncoder& screen,
                             Clock& clock, std::uint32_t idleSeconds, LocalKeyFile* localKeys)
    : connection_(connection),
      wire_(wire),
      screen_(screen),
      clock_(clock),
      limits_(std::uint64_t{idleSeconds} * 1000, clock.milliseconds()),
      localKeys_(localKeys),
      idleSeconds_(idleSeconds),
      lastByteAt_(clock.milliseconds()) {}

void CallerSession::start() {
    std::string wire;
    wire_.start(wire);
    connection_.send(wire);
    checkConnection();
}

void CallerSession::watchTerminal(CallerTerminal& terminal, WindowWatch* window) {
    terminal_ = &terminal;
    window_ = window;
}

void CallerSession::writeChar(std::uint8_t ch) {
    if (!lost()) {
        screen_.writeChar(ch);
    }
}

void CallerSession::writeText(std::string_view text) {
    if (!lost()) {
        screen_.writeText(text);
    }
}

void CallerSession::writeData(std::string_view text) {
    if (!lost()) {
        screen_.writeData(text);
    }
}

void CallerSession::clearToEndOfLine() {
    if (!lost()) {
        screen_.clearToEndOfLine();
    }
}

void CallerSession::sendDisplayFile(std::string_view content) {
    if (!lost()) {
        screen_.sendDisplayFile(content, output_);
    }
}

void CallerSession::queueUpdate() {
    if (!lost()) {
        screen_.update(output_);
    }
}

void CallerSession::handOverLine() {
    finish();
    screen_.forgetCaller();
}

void CallerSession::finish() {
    if (!lost() && !windowTooSmall()) {
        screen_.settle(output_);
    }
    flush();
}

void CallerSession::flush() {
    if (!lost() && !windowTooSmall()) {
        screen_.update(output_);
    }
    if (output_.empty()) {
        return;
    }
    if (!lost()) {
        std::string wire;
        wire_.encode(output_, wire);
        connection_.send(wire);
        checkConnection();
    }
    output_.clear();
}

void CallerSession::pause(std::uint32_t milliseconds) {
    flush();
    if (!lost()) {
        clock_.sleep(milliseconds);
    }
}

void CallerSession::sendBytes(std::string_view bytes) {
    flush();
    screen_.forgetCaller();
    if (!lost()) {
        std::string wire;
        wire_.encode(bytes, wire);
        connection_.send(wire);
        checkConnection();
    }
}

bool CallerSession::receiveBytes(int timeoutMilliseconds, int otherFd, std::string& bytes) {
    // Keys the module has not read yet are given up with the stream.
    input_.clear();
    translator_.reset();
    bool otherReadable = false;
    if (received_.empty() && !lost()) {
        otherReadable = receive(timeoutMilliseconds, otherFd);
        noteInputEnd();
    }
    bytes.append(received_);
    received_.clear();
    return otherReadable;
}

std::int16_t CallerSession::readKey() {
    checkTimeLimit();
    if (lost()) {
        return static_cast<std::int16_t>(kEsc);
    }
    if (windowTooSmall()) {
        return waitForRoom();
    }
    // Keys typed ahead are taken first, those still on the way too; the
    // screen goes out once none is waiting.
    if (input_.empty() && screen_.pending()) {
        receive(0);
        translateKeys();
    }
    if (input_.empty()) {
        flush();
        // Sysop's keys given to the handler wait in the module's queue: the
        // module must come back for them at once.
        const bool localKeysGiven = offerLocalKeys();
        receive(localKeysGiven ? 0 : keyPollWait());
        translateKeys();
    }
    while (!input_.empty()) {
        const std::uint8_t byte = input_.front();
        input_.pop_front();
        // The poll cannot deliver a NUL: 0 means that nothing came.
        if (byte != 0) {
            lastFromCaller_ = true;
            pace_.notePoll(true);
            limits_.noteInput(clock_.milliseconds());
            return static_cast<std::int16_t>(byte);
        }
    }
    noteInputEnd();
    checkIdle();
    pace_.notePoll(false);
    return lost() ? static_cast<std::int16_t>(kEsc) : 0;
}

int CallerSession::keyPollWait() {
    const std::uint64_t now = clock_.milliseconds();
    std::optional<std::uint64_t> wakeAt = limits_.nextDue();
    if (inputEndedAt_) {
        wakeAt = earlier(wakeAt, *inputEndedAt_ + kEndGraceMilliseconds);
    }
    // A sequence held by the translator is let go when its hold runs out,
    // so that a lone Esc still reaches the module.
    if (translator_.holding()) {
        wakeAt = earlier(wakeAt, lastByteAt_ + KeySequenceTranslator::kHoldMilliseconds);
    }
    if (localKeys_ != nullptr && localKeys_->waitFd() < 0) {
        wakeAt = earlier(wakeAt, now + LocalKeyFile::kLookEveryMilliseconds);
    }
    return pace_.waitMilliseconds(now, lastByteAt_, wakeAt);
}

bool CallerSession::receive(int timeoutMilliseconds, int otherFd) {
    const int localFd = localKeys_ != nullptr ? localKeys_->waitFd() : -1;
    std::string wire;
    const bool otherReadable =
        connection_.receive(timeoutMilliseconds, otherFd >= 0 ? otherFd : localFd, wire);
    if (!wire.empty()) {
        std::string data;
        std::string reply;
        wire_.decode(wire, data, reply);
        if (!reply.empty()) {
            connection_.send(reply);
            checkConnection();
        }
        if (!data.empty()) {
            received_.append(data);
            lastByteAt_ = clock_.milliseconds();
        }
    }
    noteSize();
    if (otherFd < 0) {
        offerLocalKeys();
    }
    // A hang-up ends the wait at once, and the session with it, so that no
    // loop of polls goes on without waiting.
    if (hangUpArrived()) {
        noteHangUp();
    }
    return otherReadable;
}

void CallerSession::translateKeys() {
    std::string keys;
    for (char c : received_) {
        translator_.feed(static_cast<std::uint8_t>(c), keys);
    }
    received_.clear();
    // Nothing more of a held sequence has come in time, or can come.
    if (translator_.holding() &&
        (connection_.inputEnded() ||
         clock_.milliseconds() - lastByteAt_ >= KeySequenceTranslator::kHoldMilliseconds)) {
        translator_.release(keys);
    }
    input_.insert(input_.end(), keys.begin(), keys.end());
}

bool CallerSession::offerLocalKeys() {
    if (localKeys_ == nullptr) {
        return false;
    }
    std::vector<std::uint16_t> codes;
    localKeys_->take(codes);
    bool given = false;
    for (std::uint16_t code : codes) {
        // A key the handler does not take is the host's; this host has no
        // use for it.
        if (handler_ != nullptr) {
            handler_(code);
            given = true;
        }
    }
    return given;
}

void CallerSession::removeHandler(QvKeyHandler handler) {
    if (handler_ == handler) {
        handler_ = nullptr;
    }
}

void CallerSession::noteInputEnd() {
    if (!connection_.inputEnded()) {
        return;
    }
    const std::uint64_t now = clock_.milliseconds();
    if (!inputEndedAt_) {
        inputEndedAt_ = now;
    }
    if (now - *inputEndedAt_ >= kEndGraceMilliseconds) {
        endSession(SessionEnd::kCarrierLost);
    }
}

void CallerSession::checkIdle() {
    if (!lost()) {
        act(limits_.checkIdle(clock_.milliseconds()), SessionEnd::kIdleLimit);
    }
}

void CallerSession::noteActivity() {
    limits_.noteInput(clock_.milliseconds());
}

void CallerSession::setTimeLimit(std::uint64_t milliseconds) {
    limits_.setTimeLimit(clock_.milliseconds() + milliseconds);
}

void CallerSession::checkTimeLimit() {
    if (!lost()) {
        act(limits_.checkTime(clock_.milliseconds()), SessionEnd::kTimeLimit);
    }
}

void CallerSession::act(SessionLimits::Due due, SessionEnd end) {
    if (due == SessionLimits::Due::kEnd) {
        endSession(end);
    } else if (due == SessionLimits::Due::kBell) {
        output_ += static_cast<char>(control::kBell);
        flush();
    }
}

void CallerSession::noteSize() {
    if (terminal_ == nullptr) {
        return;
    }
    if (const std::optional<TerminalSize> told = wire_.peerTerminal().size) {
        terminal_->size = told;
    }
    if (window_ != nullptr) {
        if (const std::optional<TerminalSize> resized = window_->resized()) {
            terminal_->size = resized;
        }
    }
}

namespace {
constexpr int kRoomLookMilliseconds = 1000;
}  // namespace

std::int16_t CallerSession::waitForRoom() {
    if (!noticeShown_) {
        noticeShown_ = true;
        screen_.notice(smallWindowLine(*terminal_->size), output_);
        flush();
    }
    // A change of size that came just before the wait began is seen within
    // a second.
    const int wait = keyPollWait();
    receive(wait < 0 || wait > kRoomLookMilliseconds ? kRoomLookMilliseconds : wait);
    translateKeys();
    // A lone Esc (not the start of one of the module's key forms) leaves.
    bool escape = false;
    for (std::size_t i = 0; i < input_.size(); ++i) {
        if (input_[i] == control::kEscape && (i + 1 == input_.size() || input_[i + 1] != '[')) {
            escape = true;
        }
    }
    input_.clear();
    if (!windowTooSmall()) {
        noticeShown_ = false;
        screen_.redraw(output_);
        flush();
    }
    noteInputEnd();
    checkIdle();
    pace_.notePoll(escape);
    if (escape) {
        return static_cast<std::int16_t>(kEsc);
    }
    return lost() ? static_cast<std::int16_t>(kEsc) : 0;
}

std::string smallWindowLine(TerminalSize size) {
    return "Window " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
           ": needs " + std::to_string(kNeededSize.columns) + " x " +
           std::to_string(kNeededSize.rows) + ". Enlarge it, or Esc to leave.";
}

void CallerSession::checkConnection() {
    // A hang-up signal also ends a write that the caller keeps waiting.
    if (connection_.writeLimitReached()) {
        endSession(SessionEnd::kWriteLimit);
    } else if (connection_.outputFailed()) {
        noteHangUp();
    }
}

void CallerSession::noteHangUp() {
    const int signalNumber = hangUpSignal();
    if (signalNumber == SIGTERM || signalNumber == SIGINT) {
        if (end_ == SessionEnd::kNone) {
            endSignal_ = signalNumber;
        }
        endSession(SessionEnd::kSignal);
    } else {
        endSession(SessionEnd::kCarrierLost);
    }
}

void CallerSession::endSession(SessionEnd end) {
    if (end_ != SessionEnd::kNone) {
        return;
    }
    end_ = end;
    if (end == SessionEnd::kIdleLimit) {
        leaveTerminal(idleLimitFarewell(idleSeconds_));
    } else if (end == SessionEnd::kTimeLimit) {
        leaveTerminal(timeLimitFarewell());
    } else {
        leaveTerminal({});
    }
}

void CallerSession::leaveTerminal(std::string_view farewell) {
    if (left_) {
        return;
    }
    left_ = true;
    // Nothing follows the ending: a write that fails here needs no more. A
    // caller who met the write limit takes nothing, so nothing is tried.
    if (!connection_.outputFailed() && end_ != SessionEnd::kWriteLimit) {
        screen_.leave(farewell, output_);
        std::string wire;
        wire_.encode(output_, wire);
        connection_.send(wire);
    }
    output_.clear();
}

}  // namespace qv
