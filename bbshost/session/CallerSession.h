// One caller's session: what the slots of the service table do to the
// caller. The module's drawing goes into the screen encoder, whose update
// (the difference from what the caller holds) is written when the module
// polls for a key and none is waiting, and before a pause, a transfer and
// the end; before a menu function it joins the output that the next write
// sends, so that a screen with a display file in it is one write too. Keys
// come from the caller's input, their terminal's key sequences translated
// for the module's decoder (KeySequenceTranslator), and the sysop's from the
// local key file, offered to the registered key handler.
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
// - the write limit ran out: the caller took nothing for that long
//   (CallerConnection), or nothing reached it during a transfer
//   (noteWriteLimit);
// - the idle limit ran out: that long without a key that the module
//   received (a NUL or a byte that makes no key is no activity), a transfer
//   counting as one (noteActivity); or the time limit (setTimeLimit). A bell
//   goes to the caller before either (SessionLimits), and at the end a line
//   that says why (SessionFarewell).
// Where the line still takes bytes, the session's end leaves the caller's
// terminal as the host found it (ScreenEncoder::leave), once: at the end
// itself, or at leave after the extension has returned.
//
// While the caller's window (CallerTerminal's size, as NAWS or the terminal
// tells it) is smaller than kNeededSize, a key poll shows one line saying the
// size needed and the size there is in place of the screen, takes no key but
// Esc (which the module gets, to leave), and once the window has grown sends
// the whole screen.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/screen/ScreenEncoder.h"
#include "bbshost/session/CallerConnection.h"
#include "bbshost/session/KeyPollPace.h"
#include "bbshost/session/LocalKeyFile.h"
#include "bbshost/session/SessionLimits.h"
#include "bbshost/wire/CallerTerminal.h"
#include "bbshost/wire/KeySequenceTranslator.h"
#include "bbshost/wire/WireCodec.h"
#include "hostabi/ServiceSlots.h"
#include "input/KeyCodes.h"
#include "platform/TickClock.h"

namespace qv {

// kWriteLimit: a lost carrier, found as a caller who took nothing for the
// write limit.
enum class SessionEnd { kNone, kCarrierLost, kWriteLimit, kIdleLimit, kTimeLimit, kSignal };

// The caller's stream for a part that takes it over for a while (a file
// transfer relay): bytes pass through the wire codec (telnet), nothing
// through the screen, whose idea of the terminal is forgotten, nor through
// the key translator; keys that the module has not read yet are given up.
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

// The size of a terminal that tells of its changes (SIGWINCH).
class WindowWatch {
  public:
    virtual ~WindowWatch() = default;
    // The new size once after each change; none when there was none.
    virtual std::optional<TerminalSize> resized() = 0;
};

class CallerSession : public CallerStream {
  public:
    // The key every poll gives once the session has ended.
    static constexpr std::uint16_t kEsc = key::kEsc;
    // How long polls find nothing after the input has ended, before the
    // carrier counts as lost: longer than the decoder's waits of two ticks.
    static constexpr std::uint64_t kEndGraceMilliseconds = 300;

    // None of the references is owned. idleSeconds 0: no limit. localKeys
    // may be null.
    CallerSession(CallerConnection& connection, WireCodec& wire, ScreenEncoder& screen,
                  Clock& clock, std::uint32_t idleSeconds, LocalKeyFile* localKeys);

    // Sends the codec's opening bytes.
    void start();
    // What the host learned of the terminal, whose size the session keeps
    // up to date from the wire and from window (null: none); neither owned.
    void watchTerminal(CallerTerminal& terminal, WindowWatch* window);
    // The caller's data that came before the session (while the terminal
    // was learned), for the keys.
    void takeEarlyInput(std::string_view data) { received_.append(data); }

    // --- Screen ---
    void writeChar(std::uint8_t ch);
    void writeText(std::string_view text);
    // Text from the board's data, drawn as glyphs only.
    void writeData(std::string_view text);
    void moveCursor(int column, int row) { screen_.moveCursor(column, row); }
    void setColour(std::uint8_t attribute) { screen_.setColour(attribute); }
    void clearToEndOfLine();
    // A display file (its bytes as stored) for the caller, after what the
    // module has drawn; sent with the next write.
    void sendDisplayFile(std::string_view content);
    // Before a menu function: the screen's update joins the output.
    void queueUpdate();
    // The caller's line goes to a transfer program: the screen is sent with
    // the caller's cursor where the module's is, and what the caller's
    // terminal holds afterwards is not known.
    void handOverLine();
    void pause(std::uint32_t milliseconds);
    // Sends the screen's update and what else is buffered, in one write.
    void flush();
    // flush, with the caller's cursor where the module's is.
    void finish();
    // After the extension has returned: the screen's update and the
    // terminal's ending, unless the session's end has sent them already.
    void leave() { leaveTerminal({}); }

    // --- Keys ---
    // Slot 179: the next key, 0 when none came (after sending the screen's
    // update; a poll that finds nothing waits as KeyPollPace says), Esc once
    // the session has ended. A key already waiting is given before the
    // update is sent, so that keys typed ahead are answered with one screen.
    std::int16_t readKey();
    // The module read the tick count (it times an escape sequence).
    void noteTickRead() { pace_.noteTickRead(); }
    // Slot 187: nonzero when the last key came from the caller.
    std::int16_t lastKeyFromCaller() const { return lastFromCaller_ ? 1 : 0; }
    void registerHandler(QvKeyHandler handler) { handler_ = handler; }
    void removeHandler(QvKeyHandler handler);

    // The session's clock, for the waits of the parts that take its line
    // over.
    Clock& clock() const { return clock_; }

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
    // Nothing reached the caller for the write limit during a transfer: the
    // session ends as kWriteLimit.
    void noteWriteLimit() { endSession(SessionEnd::kWriteLimit); }
    // The caller did something other than a key (a transfer): the idle limit
    // starts again.
    void noteActivity();

    // --- CallerStream ---
    void sendBytes(std::string_view bytes) override;
    bool receiveBytes(int timeoutMilliseconds, int otherFd, std::string& bytes) override;
    bool lost() const override { return end_ != SessionEnd::kNone; }

  private:
    void endSession(SessionEnd end);
    // The last bytes to the caller, once: the farewell (may be empty), the
    // screen's update and the terminal's ending, when the output has not
    // failed; nothing is sent after them.
    void leaveTerminal(std::string_view farewell);
    // Waits for and takes in the caller's bytes (and the sysop's keys unless
    // otherFd is given); true when otherFd is readable.
    bool receive(int timeoutMilliseconds, int otherFd = -1);
    // The caller's bytes received so far through the key translator into
    // the keys; a held sequence released once nothing more of it can come
    // in time.
    void translateKeys();
    // The wait of a key poll that finds no input.
    int keyPollWait();
    // true when the handler was given keys.
    bool offerLocalKeys();
    void noteInputEnd();
    void checkIdle();
    void checkTimeLimit();
    // Rings the bell or ends the session as a limit asks.
    void act(SessionLimits::Due due, SessionEnd end);
    void checkConnection();
    // A new size from the wire or the window.
    void noteSize();
    // The module's screen is not sent meanwhile: the caller reads the
    // window's line in its place.
    bool windowTooSmall() const { return terminal_ != nullptr && tooSmall(terminal_->size); }
    // A key poll while the window is too small: Esc or 0.
    std::int16_t waitForRoom();

    CallerConnection& connection_;
    WireCodec& wire_;
    ScreenEncoder& screen_;
    Clock& clock_;
    SessionLimits limits_;
    KeyPollPace pace_;
    LocalKeyFile* localKeys_;
    std::uint32_t idleSeconds_;
    bool left_ = false;  // the terminal's ending has gone
    std::string output_;
    std::string received_;  // the caller's data, not yet translated
    KeySequenceTranslator translator_;
    std::deque<std::uint8_t> input_;  // keys for the module
    QvKeyHandler handler_ = nullptr;
    bool lastFromCaller_ = true;
    SessionEnd end_ = SessionEnd::kNone;
    int endSignal_ = 0;
    std::optional<std::uint64_t> inputEndedAt_;
    std::uint64_t lastByteAt_;  // when the caller's last byte came, for the key translator's hold
    CallerTerminal* terminal_ = nullptr;
    WindowWatch* window_ = nullptr;
    bool noticeShown_ = false;
};

// "Window 60 x 20: needs 80 x 24. Enlarge it, or Esc to leave."
std::string smallWindowLine(TerminalSize size);

}  // namespace qv
