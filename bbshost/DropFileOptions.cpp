#include "bbshost/DropFileOptions.h"

#include "base/PrintableText.h"
#include "bbshost/session/HangUp.h"

namespace qv {

namespace {

std::string sessionLine(const char* what, const HostOptions& options, const std::string& user) {
    return std::string("session ") + what + ": node " + std::to_string(options.node) + ", user " +
           (user.empty() ? std::string("-") : printable(user)) + ", terminal " +
           terminalLogName(options.terminal) +
           (options.callerAddress.empty() ? std::string()
                                          : ", from " + printable(options.callerAddress));
}

std::string endName(SessionEnd end, int signalNumber) {
    switch (end) {
        case SessionEnd::kCarrierLost:
            return "carrier lost";
        case SessionEnd::kIdleLimit:
            return "idle limit";
        case SessionEnd::kTimeLimit:
            return "time limit";
        case SessionEnd::kSignal:
            return "ended by the sysop (" + signalName(signalNumber) + ")";
        case SessionEnd::kNone:
            break;
    }
    return "extension returned";
}

}  // namespace

void applyDropFile(HostOptions& options, const DropFileSession& session) {
    if (options.given.count("--node") == 0) {
        options.node = session.node;
    }
    if (options.given.count("--terminal") == 0) {
        options.terminal = session.terminal;
    }
}

std::string sessionStartLine(const HostOptions& options, const std::string& user) {
    return sessionLine("start", options, user);
}

std::string sessionEndLine(const HostOptions& options, const std::string& user, SessionEnd end,
                           int signalNumber) {
    return sessionLine("end", options, user) + ", " + endName(end, signalNumber);
}

}  // namespace qv

namespace qv {

Result<DropFileSession> takeDropFile(HostOptions& options) {
    Result<DropFile> read = readDropFile(options.dropFile);
    if (!read) {
        return failure(read.error());
    }
    Result<DropFileSession> session = dropFileSession(*read, options.dropFile);
    if (session) {
        applyDropFile(options, *session);
    }
    return session;
}

}  // namespace qv
