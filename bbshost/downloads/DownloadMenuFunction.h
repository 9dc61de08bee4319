// Host menu function 32 served for real: the request is recorded (the menu
// log's list-file lines, from record), then its files are sent to the
// caller (performDownload) over the session's connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bbshost/downloads/DownloadFunction.h"
#include "bbshost/session/CallerConnection.h"
#include "bbshost/session/CallerSession.h"
#include "bbshost/session/LineLog.h"
#include "bbshost/session/MenuFunctions.h"
#include "bbshost/wire/TelnetWire.h"

namespace qv {

// After a transfer: what the caller's side sends (a receiver's last frames)
// is thrown away until it has been quiet for kQuietAfterTransferMs, but for
// no longer than kDiscardLimitMs, so that it is not taken for keys; the
// stream is looked at every kDiscardPollMs.
constexpr std::uint64_t kQuietAfterTransferMs = 300;
constexpr std::uint64_t kDiscardLimitMs = 2000;
constexpr int kDiscardPollMs = 20;

// Throws away the caller's input after a transfer, as above, on clock; at
// once when the stream is lost.
void discardTrailingInput(CallerStream& stream, Clock& clock);

class DownloadMenuFunction : public MenuFunction, private DownloadLine {
  public:
    // None of the references is owned; record may be null. telnet: the
    // telnet layer when the connection is a telnet stream (the transfer's
    // bytes go through it, with what it has negotiated), else null.
    DownloadMenuFunction(CallerSession& session, CallerConnection& connection, TelnetWire* telnet,
                         LineLog& systemLog, MenuFunction* record, DownloadSetup setup);

    void run(const std::string& data) override;
    std::string recordedDetail(const std::string& data) override;

  private:
    void tellCaller(const std::string& line) override;
    void waitForKey() override;
    void log(const std::string& line) override;
    std::optional<TransferDescriptors> handOver() override;
    void takeBack(TransferResult result) override;
    bool hangupSeen() override;
    Clock& clock() override { return session_.clock(); }

    CallerSession& session_;
    CallerConnection& connection_;
    TelnetWire* telnet_;
    LineLog& systemLog_;
    MenuFunction* record_;
    DownloadSetup setup_;
};

}  // namespace qv
