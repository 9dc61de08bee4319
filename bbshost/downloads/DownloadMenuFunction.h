// Host menu function 32 served for real: the request is recorded as before
// (the menu log's list-file lines, from record), then its files are sent to
// the caller (performDownload) over the session's connection.
#pragma once

#include <optional>
#include <string>

#include "bbshost/session/CallerConnection.h"
#include "bbshost/session/CallerSession.h"
#include "bbshost/downloads/DownloadFunction.h"
#include "bbshost/session/LineLog.h"
#include "bbshost/session/MenuFunctions.h"
#include "bbshost/session/TelnetWire.h"

namespace qv {

class DownloadMenuFunction : public MenuFunction, private DownloadLine {
  public:
    // None of the references is owned; record may be null. telnet: the
    // telnet layer when the connection is a telnet stream (relayed during a
    // transfer, with the line ends it has negotiated), else null.
    DownloadMenuFunction(CallerSession& session, CallerConnection& connection,
                         const TelnetWire* telnet, LineLog& systemLog, MenuFunction* record,
                         DownloadSetup setup);

    void run(const std::string& data) override;
    std::string recordedDetail(const std::string& data) override;

  private:
    void tellCaller(const std::string& line) override;
    void waitForKey() override;
    void log(const std::string& line) override;
    std::optional<TransferDescriptors> handOver() override;
    void takeBack(TransferResult result) override;
    bool hangupSeen() override;

    // Throws away what the caller's side sends in the moments after a
    // transfer (a receiver's last frames), so that it is not taken for keys.
    void discardTrailingInput();

    CallerSession& session_;
    CallerConnection& connection_;
    const TelnetWire* telnet_;
    LineLog& systemLog_;
    MenuFunction* record_;
    DownloadSetup setup_;
};

}  // namespace qv
