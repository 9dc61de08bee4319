// One caller's session: what the slots of the service table do to the
// caller. Output goes through the screen encoder into a buffer that is sent
// (through the wire codec) before every wait; keys come from the caller's
// input, and the sysop's from the local key file, offered to the registered
// key handler.
//
// The session ends, and from then on every key poll gives Esc, all output is
// dropped and pauses and menu functions return at once, when:
// - the carrier is lost: the caller's input has ended and every byte that
//   came before the end has been read (polls then find nothing for a short
//   grace, so that the escape decoder's waits after a last Esc time out as
//   they would on a line that went quiet), a write to the caller failed, or
//   SIGHUP arrived (noteHangUp);
// - SIGTERM or SIGINT arrived: the sysop or the BBS ended the session
//   (noteHangUp, endSignal);
// - the idle limit ran out: that long without a byte from the caller. A bell
//   goes to the caller one minute before (half the limit before, for a limit
//   of a minute or less).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/CallerConnection.h"
#include "bbshost/LocalKeyFile.h"
#include "bbshost/ScreenEncoder.h"
#include "bbshost/WireCodec.h"
#include "host/proboard/ServiceSlots.h"
#include "platform/TickClock.h"

namespace qv {

enum class SessionEnd { kNone, kCarrierLost, kIdleLimit, kTimeLimit, kSignal };

// The caller's stream for a part that takes it over for a while (a file
// transfer relay): bytes pass through the wire codec (telnet), nothing
// through the screen, whose idea of the terminal is forgotten.
class CallerStream {
  public:
    virtual ~CallerStream() = default;
    virtual void sendBytes(std::string_view bytes) = 0;
    // Waits at most timeoutMilliseconds for the caller or for otherFd (-1:
    // none); appends what the caller sent. Returns true when otherFd is
    // readable.
    virtual bool receiveBytes(int timeoutMilliseconds, int otherFd, std::string& bytes) = 0;
    virtual bool lost() const = 0;
};

class CallerSession : public CallerStream {
  public:
    static constexpr std::uint16_t kEsc = 27;
    // How long a poll that finds nothing waits for input: about a
    // millisecond while the caller is typing, a few once the line has been
    // quiet for a while (a wake-up costs the processor more than an idle
    // caller is worth). Input ends the wait at once either way.
    static constexpr int kPollWaitMilliseconds = 1;
    static constexpr int kQuietPollWaitMilliseconds = 5;
    static constexpr std::uint64_t kQuietAfterMilliseconds = 1000;
    // How long polls find nothing after the input has ended, before the
    // carrier counts as lost: longer than the decoder's waits of two ticks.
    static constexpr std::uint64_t kEndGraceMilliseconds = 300;

    // None of the references is owned. idleSeconds 0: no limit. localKeys
    // may be null.
    CallerSession(CallerConnection& connection, WireCodec& wire, ScreenEncoder& screen,
                  Clock& clock, std::uint32_t idleSeconds, LocalKeyFile* localKeys);

    // Sends the codec's opening bytes.
    void start();

    // --- Screen ---
    void writeChar(std::uint8_t ch);
    void writeText(std::string_view text);
    void moveCursor(int column, int row) { screen_.moveCursor(column, row); }
    void setColour(std::uint8_t attribute) { screen_.setColour(attribute); }
    void clearToEndOfLine();
    // Bytes for the caller as they are (a display file), from the cursor and
    // in the colour of the screen; then the screen's idea of the terminal is
    // forgotten.
    void writeRaw(std::string_view bytes);
    void pause(std::uint32_t milliseconds);
    // Sends what is buffered.
    void flush();

    // --- Keys ---
    // Slot 179: the next key, 0 when none came (after waiting about a
    // millisecond), Esc once the session has ended.
    std::int16_t readKey();
    // Slot 187: nonzero when the last key came from the caller.
    std::int16_t lastKeyFromCaller() const { return lastFromCaller_ ? 1 : 0; }
    void registerHandler(QvKeyHandler handler) { handler_ = handler; }
    void removeHandler(QvKeyHandler handler);

    // --- End ---
    SessionEnd ended() const { return end_; }
    // Ends the session that long from now (the caller's time left), with a
    // bell one minute before.
    void setTimeLimit(std::uint64_t milliseconds);
    // Called when the line hung up or a hang-up signal arrived: ends the
    // session as ended by SIGTERM or SIGINT when one of them has arrived
    // (hangUpSignal), else as a lost carrier.
    void noteHangUp();
    // The signal that ended the session (kSignal); 0 otherwise.
    int endSignal() const { return endSignal_; }

    // --- CallerStream ---
    void sendBytes(std::string_view bytes) override;
    bool receiveBytes(int timeoutMilliseconds, int otherFd, std::string& bytes) override;
    bool lost() const override { return end_ != SessionEnd::kNone; }

  private:
    void endSession(SessionEnd end);
    // Waits for and takes in the caller's bytes (and the sysop's keys unless
    // otherFd is given); true when otherFd is readable.
    bool receive(int timeoutMilliseconds, int otherFd = -1);
    void offerLocalKeys();
    void noteInputEnd();
    void checkIdle();
    void checkTimeLimit();
    void checkConnection();

    CallerConnection& connection_;
    WireCodec& wire_;
    ScreenEncoder& screen_;
    Clock& clock_;
    std::uint64_t idleMilliseconds_;
    LocalKeyFile* localKeys_;
    std::string output_;
    std::deque<std::uint8_t> input_;
    QvKeyHandler handler_ = nullptr;
    bool lastFromCaller_ = true;
    SessionEnd end_ = SessionEnd::kNone;
    int endSignal_ = 0;
    std::uint64_t lastKeyAt_ = 0;
    std::optional<std::uint64_t> inputEndedAt_;
    bool warned_ = false;
    std::optional<std::uint64_t> timeLimitAt_;
    bool timeWarned_ = false;
};

}  // namespace qv
