/*
 * Ties a download to a live caller session. run has the request recorded, then passes this object
 * to performDownload as its DownloadLine, so the private methods are called back from there.
 * Between handOver and takeBack the transfer uses the connection's descriptors directly, and
 * takeBack brings the session up to date with how that ended.
 */
#include "bbshost/downloads/DownloadMenuFunction.h"

#include "bbshost/session/HangUp.h"
#include "platform/ClockWait.h"

namespace qv {

DownloadMenuFunction::DownloadMenuFunction(CallerSession& session, CallerConnection& connection,
                                           TelnetWire* telnet, LineLog& systemLog,
                                           MenuFunction* record, DownloadSetup setup)
    : session_(session),
      connection_(connection),
      telnet_(telnet),
      systemLog_(systemLog),
      record_(record),
      setup_(setup) {}

std::string DownloadMenuFunction::recordedDetail(const std::string& data) {
    return record_ != nullptr ? record_->recordedDetail(data) : std::string();
}

void DownloadMenuFunction::run(const std::string& data) {
    if (record_ != nullptr) {
        record_->run(data);
    }
    // A caller already gone still has the request recorded; only the transfer needs the line.
    if (!session_.lost()) {
        performDownload(data, setup_, *this);
    }
}

void DownloadMenuFunction::tellCaller(const std::string& line) {
    session_.writeText(line + "\n");  // a line end is CR LF on the wire
}

void DownloadMenuFunction::waitForKey() {
    while (session_.readKey() == 0) {
    }
}

void DownloadMenuFunction::log(const std::string& line) {
    systemLog_.write(line);
}

std::optional<TransferDescriptors> DownloadMenuFunction::handOver() {
    session_.handOverLine();
    // Asked after handOverLine, so that a loss noticed while handing over counts too.
    if (session_.lost()) {
        return std::nullopt;
    }
    return TransferDescriptors{connection_.inputFd(), connection_.outputFd(), telnet_};
}

void DownloadMenuFunction::takeBack(TransferResult result) {
    // A lost carrier and a reached write limit are only noted: no input is drained and the idle
    // limit is not renewed.
    if (result == TransferResult::kCarrierLost) {
        session_.noteHangUp();
        return;
    }
    if (result == TransferResult::kWriteLimit) {
        session_.noteWriteLimit();
        return;
    }
    discardTrailingInput(session_, session_.clock());
    // The transfer was the caller's doing: its idle limit starts again.
    session_.noteActivity();
}

void discardTrailingInput(CallerStream& stream, Clock& clock) {
    // quiet starts again with each arrival, limit does not: when the last bytes come at 250 ms the
    // loop ends near 550 ms, and under a steady flow near 2000 ms.
    ClockWait quiet(clock, kQuietAfterTransferMs);
    const ClockWait limit(clock, kDiscardLimitMs);
    std::string bytes;
    while (!stream.lost() && !quiet.over() && !limit.over()) {
        bytes.clear();
        stream.receiveBytes(kDiscardPollMs, -1, bytes);
        if (!bytes.empty()) {
            quiet.restart();
        }
    }
}

bool DownloadMenuFunction::hangupSeen() {
    return hangUpArrived();
}

}  // namespace qv
