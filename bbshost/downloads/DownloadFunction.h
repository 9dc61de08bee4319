// Host menu function 32: the download that the module's command asks for.
// The command is taken apart, its files found in the file areas, and sent
// by the protocol of its /K= key with the caller's connection handed to the
// transfer program. What cannot be sent is a line to the caller and to the
// log; the transfer itself gets no byte of the host's around it. A transfer
// whose receiver never answers is stopped after the receiver wait, and the
// caller is told in a line that the terminal started no receive and which
// kind of terminal can. Without file areas nothing is sent and only the log
// is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbshost/downloads/FileAreas.h"
#include "bbshost/downloads/TransferProtocols.h"
#include "bbshost/downloads/TransferRunner.h"
#include "bbshost/session/CallerWay.h"
#include "platform/TickClock.h"

namespace qv {

// What a download needs of the host's connection and log.
class DownloadLine {
  public:
    virtual ~DownloadLine() = default;
    // Writes a line of text to the caller (the line end is added).
    virtual void tellCaller(const std::string& line) = 0;
    // Waits for a key from the caller (at once when the carrier is lost).
    virtual void waitForKey() = 0;
    // Adds a line to the host's log.
    virtual void log(const std::string& line) = 0;
    // Sends what is pending and hands the caller's stream over for a
    // transfer; none when there is no caller to hand over (carrier lost).
    virtual std::optional<TransferDescriptors> handOver() = 0;
    // Takes the stream back after a transfer that ended with result.
    virtual void takeBack(TransferResult result) = 0;
    // True once a hang-up signal has come; polled during a transfer.
    virtual bool hangupSeen() = 0;
    // The session's clock, which times the transfer's waits.
    virtual Clock& clock() = 0;
};

struct DownloadSetup {
    const FileAreas* areas = nullptr;  // none: no file areas configured
    const TransferProtocols* protocols = nullptr;
    int graceMs = 2000;
    int receiverWaitMs = 20000;               // TransferWatch::receiverWaitMs
    int writeLimitMs = 0;                     // TransferWatch::writeLimitMs
    CallerWay callerWay = CallerWay::kOther;  // whose receivers the advice names
};

// The caller's line after a transfer of protocol (its name) that no
// receiver answered, naming receivers that fit the caller's way in: for
// Zmodem, ztelnet beside a terminal with Zmodem over telnet (and on a line
// the host cannot tell), zssh over SSH; on the web page, whose receive is
// its own, no receiver at all.
std::string noReceiverLine(const std::string& protocol, CallerWay way);

// Performs the download of command for the caller on line. Returns when the
// transfer is over, or at once when there is nothing to send.
void performDownload(std::string_view command, const DownloadSetup& setup, DownloadLine& line);

}  // namespace qv
