#include "bbshost/downloads/DownloadMenuFunction.h"

#include <chrono>

#include "bbshost/session/HangUp.h"

namespace qv {

namespace {

using SteadyTime = std::chrono::steady_clock;

// After a transfer: input is thrown away until it has been quiet this long,
// but for no longer than the limit.
constexpr auto kQuietAfterTransfer = std::chrono::milliseconds(300);
constexpr auto kDiscardLimit = std::chrono::milliseconds(2000);

}  // namespace

DownloadMenuFunction::DownloadMenuFunction(CallerSession& session, CallerConnection& connection,
                                           const TelnetWire* telnet, LineLog& systemLog,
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
    if (session_.lost()) {
        return std::nullopt;
    }
    return TransferDescriptors{connection_.inputFd(), connection_.outputFd(), telnet_ != nullptr,
                               telnet_ != nullptr ? telnet_->lineEnds() : TelnetLineEnds{}};
}

void DownloadMenuFunction::takeBack(TransferResult result) {
    if (result == TransferResult::kCarrierLost) {
        session_.noteHangUp();
        return;
    }
    discardTrailingInput();
}

void DownloadMenuFunction::discardTrailingInput() {
    const SteadyTime::time_point start = SteadyTime::now();
    SteadyTime::time_point lastByte = start;
    std::string bytes;
    while (!session_.lost() && SteadyTime::now() - lastByte < kQuietAfterTransfer &&
           SteadyTime::now() - start < kDiscardLimit) {
        bytes.clear();
        session_.receiveBytes(20, -1, bytes);
        if (!bytes.empty()) {
            lastByte = SteadyTime::now();
        }
    }
}

bool DownloadMenuFunction::hangupSeen() {
    return hangUpArrived();
}

}  // namespace qv
